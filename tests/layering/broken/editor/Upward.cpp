#include "levels/LevelCheck.h"
#include "scenes/GameScene.h"
