#pragma once

#include "modules/frame/ModuleProduct.h"

// "ZEL Cantora FX Module": the main plug-in's FX section under its main ids.
namespace FxModule
{
const ModuleProduct& product();
}
