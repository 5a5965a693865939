#include <GLES3/gl3.h>
#include "Script/Base.h"
#include "app/Options.h"
