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
public:
    // The host's block size; 0 until the plug-in is first prepared.
    virtual int blockSize() const = 0;
    // Which history the advanced view shows: true the compressor's, false the de-esser's.
    // Kept by the plug-in (saved with its state) so it outlives the view.
    virtual bool showsCompressorHistogram() const = 0;
    virtual void setShowsCompressorHistogram (bool compressor) = 0;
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
public:
    // Sets the set's room size, damping, diffusion and decay to the reverb type's values, as a
    // user would (one host gesture each).
    virtual void applyReverbTypeDefaults (int reverbType) = 0;
    // The plug-in's output channels; below two the delay's stereo controls do nothing.
    virtual int outputChannelCount() const = 0;
};

class FxViewContext : public SectionViewContext<FxIds, FxReadout>
{
public:
    // The harmony page's swap of LEVEL and DRY LEVEL, kept by the plug-in while it lives and
    // shared by every FX view of it.
    virtual bool harmonyDryLevelVisible() const = 0;
    virtual void setHarmonyDryLevelVisible (bool visible) = 0;
    // Input channels of the track in total (1 on a mono track).
    virtual int inputChannelCount() const = 0;
};
