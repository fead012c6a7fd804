#pragma once

#include "modules/frame/ModuleProduct.h"

// "ZEL Cantora EQ Module": the main plug-in's EQ section under its main ids.
namespace EqModule
{
const ModuleProduct& product();
}
