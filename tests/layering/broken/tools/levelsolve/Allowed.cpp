#include <SDL.h>
#include "app/Options.h"
#include "server/Rooms.h"
#include "solver/Search.h"
