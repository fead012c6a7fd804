#pragma once

#include "modules/frame/ModuleProduct.h"

// "ZEL Cantora Dynamics Module": the main plug-in's de-esser and compressor under their main ids.
namespace DynamicsModule
{
const ModuleProduct& product();
}
