#pragma once

#include "modules/frame/ModuleProduct.h"

// "ZEL Cantora Distortion Module": the main plug-in's distortion section under its main ids.
namespace DistortionModule
{
const ModuleProduct& product();
}
