#include <GLES3/gl3.h>
#include "platform/render/detail/GlUtil.h"
