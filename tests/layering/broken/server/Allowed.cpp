#include "solver/Search.h"
