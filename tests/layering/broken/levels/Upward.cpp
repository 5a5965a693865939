#include "editor/EditLevel.h"
#include "platform/data/Xml.h"
