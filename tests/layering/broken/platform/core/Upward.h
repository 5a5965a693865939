#pragma once
#include "Script/Base.h"
#include "platform/core/detail/EngineState.h"
