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

// One context type per section; what a section's views need beyond the frame is added here.
class DynamicsViewContext : public SectionViewContext<DynamicsIdSet, DynamicsReadout>
{
};

class EqViewContext : public SectionViewContext<EqIds, EqReadout>
{
public:
    // The set's EQ output as queued for the spectrum analyser (the audio thread fills it;
    // the message thread is its one reader).
    virtual AnalyzerSampleFifo& analyserFeed() = 0;
};

class DistortionViewContext : public SectionViewContext<DistortionIds, DistortionReadout>
{
};

class TimeViewContext : public SectionViewContext<TimeIds, TimeReadout>
{
};

class FxViewContext : public SectionViewContext<FxIds, FxReadout>
{
};
