#include "platform/render/detail/GlUtil.h"
