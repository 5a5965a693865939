#include <SDL.h>
#include "scenes/GameScene.h"
