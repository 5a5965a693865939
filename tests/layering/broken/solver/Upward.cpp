#include <SDL.h>
#include "app/Options.h"
#include "scenes/GameScene.h"
#include "server/Rooms.h"
