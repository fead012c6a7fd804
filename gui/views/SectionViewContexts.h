#pragma once

#include "core/ids/DistortionIds.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/EqIds.h"
#include "core/ids/FxIds.h"
#include "core/ids/TimeIds.h"
#include "dsp/distortion/DistortionReadout.h"
#include "dsp/dynamics/CompressorReadout.h"
#include "dsp/dynamics/DeEsserReadout.h"
#include "dsp/eq/EqReadout.h"
#include "dsp/fx/FxReadout.h"
#include "dsp/time/TimeReadout.h"
#include "gui/views/SectionViewContext.h"

// The dynamics views show the compressor and the de-esser of one set together.
struct DynamicsReadout
{
    CompressorReadout compressor;
    DeEsserReadout deEsser;
};

struct DynamicsIdSet
{
    const CompressorIds& compressor;
    const DeEsserIds& deEsser;
};

using DynamicsViewContext = SectionViewContext<DynamicsIdSet, DynamicsReadout>;
using EqViewContext = SectionViewContext<EqIds, EqReadout>;
using DistortionViewContext = SectionViewContext<DistortionIds, DistortionReadout>;
using TimeViewContext = SectionViewContext<TimeIds, TimeReadout>;
using FxViewContext = SectionViewContext<FxIds, FxReadout>;
