#include <GLES3/gl3.h>
#include "Script/Base.h"
#include "app/Options.h"
#include "editor/EditLevel.h"
#include "solver/Search.h"
