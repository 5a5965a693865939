#include "app/Options.h"
#include "solver/Search.h"
