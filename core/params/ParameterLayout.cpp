/*
 * Assembles the layout by letting each builder append its own group to one local object. The order
 * of the calls fixes the order of the groups, so moving a line reorders the parameters.
 */
#include "core/params/ParameterGroups.h"

ParameterLayout createMainParameterLayout()
{
    ParameterLayout layout;
    addTunerParameters (layout);
    addMainParameters (layout);
    addDeEsserParameters (layout);
    addCompressorParameters (layout);
    addEqParameters (layout);
    addDistortionParameters (layout);
    addTimeParameters (layout);
    addFxParameters (layout);
    addExtraDeEsserParameters (layout);
    addExtraCompressorParameters (layout);
    addExtraEqParameters (layout);
    addExtraDistortionParameters (layout);
    addExtraTimeParameters (layout);
    addExtraFxParameters (layout);
    return layout;
}
