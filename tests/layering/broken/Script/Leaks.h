#pragma once
// Each include below breaks one rule, which layering.py must name.
#include <SDL.h>
#include "platform/audio/sdl/AudioDevice.h"
#include "platform/render/detail/GlUtil.h"
#include "scenes/GameScene.h"
