#pragma once
// Each include below breaks one rule, which layering.py must name.
#include <SDL.h>
#include "platform/audio/native/AudioDevice.h"
#include "platform/render/detail/GlUtil.h"
#include "platform/sdl/Sdl.h"
#include "scenes/GameScene.h"
