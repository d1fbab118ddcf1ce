/*
 * Draws the four-band frequency plot and keeps its handles and buttons in step with the
 * processor's parameters. On a tick, updateFromProcessor reads the parameters into a snapshot,
 * lays out the children and rebuilds the cached shapes if it changed, runs both spectrum analysers
 * and asks for a repaint when something visible moved. Painting works from that snapshot and the
 * cached shapes, not from the live parameters. Edits go the other way: a handle writes its
 * parameter and the plot follows at the next tick. The display owns the handles, whose callbacks
 * and plot pointers refer back to it.
 */
#include "ui/displays/FrequencyDisplay.h"

#include "ui/controls/ValueFormat.h"
#include "ui/look/ColourShades.h"
#include "ui/look/Drawing.h"
#include "ui/look/Palette.h"
#include "ui/look/Typefaces.h"
#include "ui/look/WholePixelImageCache.h"

#include <cfloat>
#include <cmath>

namespace vl::ui
{
namespace
{
    // These helpers add the index to the first parameter of a group, so the five splits and the
    // four bands' parameters have to stay consecutive and in order in the parameter list.
    const juce::String& splitId (int index)  { return parameterId (kFreq1 + index); }
    const juce::String& driveId (int band)   { return parameterId (kBandGainPre1 + band); }
    const juce::String& levelId (int band)   { return parameterId (kBandGainPost1 + band); }

    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        auto* p = tree.getParameter (id);
        jassert (p != nullptr);   // the layout is fixed: every parameter the display edits exists
        return *p;
    }

    /** The grid's frequencies and their labels. */
    constexpr std::array<float, 9> gridHz { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f };

    const std::array<juce::String, 9>& gridLabels()
    {
        static const std::array<juce::String, 9> labels { "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" };
        return labels;
    }

    const std::array<juce::String, 4>& scaleLabels()
    {
        static const std::array<juce::String, 4> labels { "0", "-12", "-24", "-36" };
        return labels;
    }

    const std::array<juce::String, 4>& bandNumbers()
    {
        static const std::array<juce::String, 4> labels { "1", "2", "3", "4" };
        return labels;
    }

    /** Equal within the smallest normal double or the double epsilon relative to the larger value. */
    bool nearlyEqual (double a, double b)
    {
        // Infinities and NaN cannot go through the tolerance below: two equal infinities would
        // give a NaN difference. Plain equality accepts them and rejects NaN.
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const double difference = std::abs (a - b);
        return difference <= DBL_MIN || difference <= DBL_EPSILON * std::max (std::abs (a), std::abs (b));
    }

    // A missing value reads as 0. Relaxed loads do not order one parameter against another, so a
    // snapshot taken during a change of several may mix old and new values; a later tick picks up
    // the rest.
    float raw (const std::atomic<float>* value)
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }
}

//==============================================================================
bool BandDisplaySnapshot::isSameAs (const BandDisplaySnapshot& other) const noexcept
{
    // Element-wise ==, so a NaN never compares equal to anything.
    for (size_t i = 0; i < splitHz.size(); ++i)
        if (! (splitHz[i] == other.splitHz[i]))
            return false;

    // A difference in any field makes the tick lay out and rebuild everything, so a field added to
    // the snapshot that affects the picture has to be compared here too.
    for (size_t b = 0; b < 4; ++b)
        if (! (driveDb[b] == other.driveDb[b]) || ! (levelDb[b] == other.levelDb[b]) || audible[b] != other.audible[b])
            return false;

    return filterOrder == other.filterOrder && levelRangeDb == other.levelRangeDb && bypassed == other.bypassed
        && nearlyEqual (sampleRate, other.sampleRate);
}

//==============================================================================
FrequencyDisplay::FrequencyDisplay (VorlithAudioProcessor& processorToShow, std::function<void (int)> bandSelectedCallback)
    : clock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      processor (processorToShow),
      parameters (processorToShow.parameters),
      onBandSelected (std::move (bandSelectedCallback)),
      rawValues (processorToShow.rawParameterValues),
      bandNumberFont (monoFont (12.0f, true)),
      gridLabelFont (monoFont (10.0f)),
      driveLabelFont (monoFont (11.0f)),
      overlayFont (sansFont (13.0f, FontWeight::medium))
{
    // Fades advance with the screen refresh as well as on the processor tick. Both callers share
    // lastFadeTime, so the same stretch of time is not counted twice.
    vBlank = std::make_unique<juce::VBlankAttachment> (this, [this] { advanceFades(); });
    setTitle ("Band display");

    // The paint fills the whole area first, so what lies behind is never drawn for nothing.
    setOpaque (true);

    for (int i = 0; i < 5; ++i)
    {
        auto& handle = splitHandles[(size_t) i];
        handle = std::make_unique<SplitHandle> (parameterOf (parameters, splitId (i)), i, plot);
        // The constraint reads the neighbouring splits when it is called, so one handle needs no
        // notice when another moves.
        handle->constraint = constrainSplit (i);
        addAndMakeVisible (*handle);
    }

    // The closure captures this display, as do the split constraints, and is valid because the
    // handles belong to the display.
    const auto levelRange = [this] { return levelRangeSource(); };

    for (int b = 0; b < 4; ++b)
    {
        auto& level = parameterOf (parameters, levelId (b));

        auto& puck = drivePucks[(size_t) b];
        puck = std::make_unique<DrivePuck> (parameterOf (parameters, driveId (b)), level, b, plot,
                                            [this] (int band) { onHandleGrabbed (band); });
        puck->constraint = constrainDrive;
        puck->levelRangeSource = levelRange;
        addAndMakeVisible (*puck);

        auto& levelHandle = levelHandles[(size_t) b];
        levelHandle = std::make_unique<LevelHandle> (level, b, plot);
        levelHandle->constraint = constrainLevel;
        levelHandle->levelRangeSource = levelRange;
        addAndMakeVisible (*levelHandle);

        // Attachment slots run by kind and then by band: solo uses 0 to 3, mute 4 to 7 and bypass
        // 8 to 11. Band index 2 therefore has slots 2, 6 and 10.
        const auto n = (size_t) b;
        soloButtons[n] = makeBandButton ("S", "Solo band ", b, palette::bandColours[n], b, parameterId (kBandSolo1 + b));
        muteButtons[n] = makeBandButton ("M", "Mute band ", b, palette::mute, 4 + b, parameterId (kBandMute1 + b));
        bypassButtons[n] = makeBandButton ("B", "Bypass band ", b, palette::bypass, 8 + b, parameterId (kBandBypass1 + b));
    }

    // From bottom to top: level handles, split handles, pucks, buttons.
    for (auto& handle : splitHandles)
        handle->toFront (false);

    // Later calls go above earlier ones, so the order of these loops is the stacking order and
    // decides which control gets a click where two overlap. The false leaves the keyboard focus
    // where it is.
    for (auto& puck : drivePucks)
        puck->toFront (false);

    for (auto* buttons : { &soloButtons, &muteButtons, &bypassButtons })
        for (auto& button : *buttons)
            button->toFront (false);

    // Hovering is asked through a replaceable function and polled on the tick, not taken from
    // mouse enter and exit events.
    hoverTest = [this] { return isHovered(); };

    inputSpectrum = std::make_unique<SpectrumAnalyser> (&processor.inputAnalyser);
    outputSpectrum = std::make_unique<SpectrumAnalyser> (&processor.outputAnalyser);

    // The layout reads the snapshot, so it has to be filled first. The drawings are rebuilt inside
    // layoutHandles.
    snapshot = readSnapshot();
    layoutHandles();
    repaint();
}

// Creates one toggle button, links it to its parameter and adds it as a hidden child. The
// attachment refers to the button object itself, which stays at the same address when the
// unique_ptr is returned and stored by the caller.
std::unique_ptr<juce::TextButton> FrequencyDisplay::makeBandButton (const juce::String& letter, const juce::String& titleStem,
                                                                    int band, juce::Colour onColour, int attachmentIndex,
                                                                    const juce::String& id)
{
    auto button = std::make_unique<juce::TextButton> (letter);
    button->setTitle (titleStem + juce::String (band + 1));
    button->setClickingTogglesState (true);
    button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button->setColour (juce::TextButton::buttonOnColourId, onColour);
    button->setColour (juce::TextButton::textColourOffId, palette::text.withAlpha ((juce::uint8) 217));
    button->setColour (juce::TextButton::textColourOnId, palette::background);

    if (auto* parameter = parameters.getParameter (id))
    {
        auto attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *button, nullptr);
        // Brings the button to the parameter's current state; without it the button would show its
        // default until the next change.
        attachment->sendInitialUpdate();
        buttonAttachments[(size_t) attachmentIndex] = std::move (attachment);
    }

    // Added invisible: updateBandButtons shows it once the display is hovered and the band is wide
    // enough.
    addChildComponent (*button);
    return button;
}

//==============================================================================
BandDisplaySnapshot FrequencyDisplay::readSnapshot() const
{
    BandDisplaySnapshot s;

    for (int i = 0; i < 5; ++i)
        s.splitHz[(size_t) i] = raw (rawValues[(size_t) (kFreq1 + i)]);

    // One soloed band changes the meaning of audible for the whole set, so solo has to be known
    // before the bands are read.
    bool anySolo = false;
    for (int b = 0; b < 4; ++b)
        anySolo = anySolo || raw (rawValues[(size_t) (kBandSolo1 + b)]) >= 0.5f;

    for (int b = 0; b < 4; ++b)
    {
        const auto n = (size_t) b;
        s.driveDb[n] = raw (rawValues[(size_t) (kBandGainPre1 + b)]);
        s.levelDb[n] = raw (rawValues[(size_t) (kBandGainPost1 + b)]);
        // With a solo active, mute is ignored: if bands 1 and 2 are soloed and 2 is also muted,
        // both count as audible and 3 and 4 do not. Without a solo, a band is audible unless
        // muted.
        s.audible[n] = anySolo ? raw (rawValues[(size_t) (kBandSolo1 + b)]) >= 0.5f
                               : raw (rawValues[(size_t) (kBandMute1 + b)]) < 0.5f;
    }

    s.filterOrder = juce::roundToInt (raw (rawValues[(size_t) kFilterOrder]));
    s.levelRangeDb = processor.levelViewDb.load();
    s.bypassed = raw (rawValues[(size_t) kBypass]) >= 0.5f;

    // Until the processor has been given a sample rate it may report 0, which would be useless to
    // the analysers, so 48 kHz stands in.
    const double rate = processor.getSampleRate();
    s.sampleRate = rate > 0.0 ? rate : 48000.0;
    return s;
}

// Builds the limit for one split handle. The returned function holds a pointer to this display and
// must not be called after the display is gone.
std::function<float (float)> FrequencyDisplay::constrainSplit (int index) const
{
    return [this, index] (float hz)
    {
        // The neighbours are the parameters' current values, not the last drawn ones.
        std::array<float, 5> splits {};
        for (int i = 0; i < 5; ++i)
            splits[(size_t) i] = raw (rawValues[(size_t) (kFreq1 + i)]);

        return clampSplitFrequency (splits, index, hz);
    };
}

int FrequencyDisplay::levelRangeSource() const
{
    return processor.levelViewDb.load();
}

//==============================================================================
void FrequencyDisplay::updateFromProcessor()
{
    // The hover state is set before the fades advance, so a change starts its fade on this very
    // tick.
    hovered = hoverTest ? hoverTest() : false;
    advanceFades();

    // The two marker frequencies are not part of the snapshot. They are followed here while the
    // markers are wanted or still fading out, and a change then needs a repaint but no new layout.
    if (monoHighlight || monoFade > 0.0f)
    {
        const float monoBelow = raw (rawValues[(size_t) kMonoBelow]);
        const float sourceMonoBelow = raw (rawValues[(size_t) kSourceMonoBelow]);

        if (monoBelow != shownMonoBelow || sourceMonoBelow != shownSourceMonoBelow)
        {
            shownMonoBelow = monoBelow;
            shownSourceMonoBelow = sourceMonoBelow;
            repaint();
        }
    }

    const auto fresh = readSnapshot();
    const bool changed = ! fresh.isSameAs (snapshot);
    // Stored before the layout, because layoutHandles and everything it calls read the member and
    // not the fresh copy.
    snapshot = fresh;

    if (changed)
    {
        // The split labels take their text from the parameter while painting. A change too small
        // to move a handle by a whole pixel leaves its bounds alone, so the repaint is requested
        // explicitly.
        layoutHandles();
        for (auto& handle : splitHandles)
            handle->repaint();
    }

    // Both analysers run on every tick, whatever the first one reports.
    const bool inputMoved = inputSpectrum->update (plot, snapshot.sampleRate);
    const bool outputMoved = outputSpectrum->update (plot, snapshot.sampleRate);

    // A column can also settle onto the floor by less than update counts as a move: the curves are
    // built again after every update, once, and not on each hover-fade or handle repaint.
    spectrumPathsStale = true;

    // Silence keeps arriving as fresh samples; a curve that stays below the floor is not drawn,
    // so it changes nothing on screen.
    const bool spectraShown = inputSpectrum->hasVisibleColumns() || outputSpectrum->hasVisibleColumns();
    // The previous visibility counts too: on the tick where the last curve sinks below the floor
    // nothing is shown any more, yet one repaint is needed to erase it.
    const bool spectraChanged = (inputMoved || outputMoved) && (spectraShown || spectraWereShown);
    spectraWereShown = spectraShown;

    if (changed || spectraChanged)
        repaint();
}

// Limits the band to 0 to 3 and repaints on a real change. It does not call onBandSelected, so an
// owner can set the selection without hearing its own change back.
void FrequencyDisplay::setSelectedBand (int band)
{
    const int clamped = juce::jlimit (0, 3, band);
    if (clamped == selectedBand)
        return;

    selectedBand = clamped;
    repaint();
}

// Reports the band even when it was already selected, since setSelectedBand returns early but the
// callback follows regardless.
void FrequencyDisplay::onHandleGrabbed (int band)
{
    setSelectedBand (band);
    if (onBandSelected)
        onBandSelected (band);
}

// Moves both fades by the time elapsed since the last call, whoever made it, and asks for a
// repaint while one of them is still moving.
void FrequencyDisplay::advanceFades()
{
    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();
    // The first call has no earlier time and moves nothing. A step is limited to 0.1 s, so after a
    // long pause a fade in advances by at most two thirds instead of jumping to its end, and a
    // clock running backwards counts as 0.
    const float dt = lastFadeTime <= 0.0 ? 0.0f : (float) juce::jlimit (0.0, 0.1, (now - lastFadeTime) / 1000.0);
    lastFadeTime = now;

    const auto step = [dt] (float amount, bool target)
    {
        // In over 0.15 s, out over 0.25 s.
        return target ? std::min (1.0f, amount + dt / 0.15f) : std::max (0.0f, amount - 4.0f * dt);
    };

    const float newHover = step (hoverFade, hovered);
    const float newMono = step (monoFade, monoHighlight);

    // Exact comparison works here because the limits in step land on exactly 0 or 1, after which a
    // settled fade causes no more repaints.
    if (newHover == hoverFade && newMono == monoFade)
        return;

    hoverFade = newHover;
    monoFade = newMono;
    updateBandButtons();
    repaint();
}

bool FrequencyDisplay::isHovered() const
{
    // The true includes the children, so hovering a handle or button, or dragging one beyond the
    // edge, still counts as hovering the display.
    if (isMouseOverOrDragging (true))
        return true;

    if (! isShowing())
        return false;

    // The pointer still counts as over the display within a 6-pixel margin around it.
    return getScreenBounds().expanded (6).contains (juce::Desktop::getMousePosition());
}

//==============================================================================
float FrequencyDisplay::splitX (int index) const
{
    // A split above the plot's highest frequency is drawn at that frequency, not beyond the right
    // edge.
    return plot.frequencyToX (std::min (snapshot.splitHz[(size_t) index], plot.maxHz));
}

float FrequencyDisplay::levelToY (int band) const
{
    const float plotH = plot.plotHeight();
    // The 0 dB line as a fraction of the plot height counted from the bottom. With the plot 400
    // pixels high and 0 dB 100 pixels below its top this is 0.75, and the level mapping is given
    // it as its zero.
    const float zero = 1.0f - (plot.dbToY (0.0f) - plot.top) / plotH;
    const float p = juce::jlimit (0.0f, 1.0f, levelToPosition (snapshot.levelDb[(size_t) band], snapshot.levelRangeDb, zero));
    // The top edge stays at least 4 pixels above the bottom of the plot, so a band at its lowest
    // level remains visible.
    return std::min (plot.bottomY() - p * plotH, plot.bottomY() - 4.0f);
}

// Outlines one band from its lower to its upper split, leaving 2 pixels free at both sides. The
// closed form is for filling; the open one has no line along the bottom when stroked. A band
// without any width left gives an empty path.
juce::Path FrequencyDisplay::createBandShape (int band, bool closed) const
{
    juce::Path path;
    const float l = plot.frequencyToX (snapshot.splitHz[(size_t) band]) + 2.0f;
    const float r = splitX (band + 1) - 2.0f;

    if (! (l < r))
        return path;

    const float y = levelToY (band);
    // The rounding takes at most a quarter of the width at either end, so the two corners cannot
    // meet: a band 20 pixels wide gets 5 and a wide one 9.
    const float t = std::min ((r - l) / 4.0f, 9.0f);
    const float bottomY = plot.bottomY();

    path.startNewSubPath (l, bottomY);
    path.lineTo (l, y + 6.0f);
    path.cubicTo (l, y + 2.7f, l + 0.45f * t, y, l + t, y);
    path.lineTo (r - t, y);
    path.cubicTo (r - 0.45f * t, y, r, y + 2.7f, r, y + 6.0f);
    path.lineTo (r, bottomY);

    if (closed)
        path.closeSubPath();

    return path;
}

// Places the children from the snapshot, then updates the buttons and rebuilds the cached shapes.
// It runs after a parameter change or a resize; plot and snapshot have to be current before the
// call.
void FrequencyDisplay::layoutHandles()
{
    const int width = getWidth();
    const float bottomY = plot.bottomY();

    for (int i = 0; i < 5; ++i)
    {
        const int x = juce::roundToInt (splitX (i));
        // The cut labels sit 6 pixels inside their split and the crossover labels are centred on
        // theirs. For the high cut, 68 is the label's width of 62 plus the gap.
        int hx = i == 0 ? x + 6 : (i == 4 ? x - 68 : x - 31);
        // Keeps 2 pixels free at the display's edges. At a width of 800, a crossover at x = 780
        // would start at 749 and is held at 736, ending at 798.
        hx = hx > 1 ? std::min (hx, width - 64) : 2;
        const int hy = (i == 0 || i == 4) ? (int) (bottomY - 24.0f) : 4;
        splitHandles[(size_t) i]->setBounds (hx, hy, 62, 20);
    }

    for (int b = 0; b < 4; ++b)
    {
        const auto n = (size_t) b;
        const float lower = snapshot.splitHz[n];
        const float upper = std::min (snapshot.splitHz[n + 1], plot.maxHz);
        const float x0 = plot.frequencyToX (lower);
        const float x1 = plot.frequencyToX (upper);
        // The geometric mean is the middle on a logarithmic axis: between 100 Hz and 10 kHz it is
        // 1 kHz, where the arithmetic mean would be 5050 Hz.
        const float centreHz = std::sqrt (lower * upper);

        // Lower limits first: a plot too small for both keeps the puck at the upper one.
        float px = plot.frequencyToX (centreHz);
        px = std::min (std::max (px, plot.left + 18.0f), ((float) width - plot.right) - 18.0f);
        float py = plot.driveToY (snapshot.driveDb[n]);
        // The lower limit leaves room for the drive label: a 30-pixel puck then ends about 35
        // pixels above the plot's bottom and its label about 17.
        py = std::min (std::max (py, plot.top + 34.0f), bottomY - 50.0f);

        auto& puck = *drivePucks[n];
        puck.setBounds (juce::roundToInt (px) - puck.getWidth() / 2, juce::roundToInt (py) - puck.getHeight() / 2,
                        puck.getWidth(), puck.getHeight());

        // The strip is 12 pixels high and centred on the band's top edge. It keeps a width of at
        // least 8 pixels, so a very narrow band can still be grabbed.
        levelHandles[n]->setBounds (juce::roundToInt (x0 + 2.0f), juce::roundToInt (levelToY (b) - 6.0f),
                                    juce::roundToInt (std::max (x1 - x0 - 4.0f, 8.0f)), 12);

        const int bx = (int) x0 + 22;
        const int by = (int) (plot.top + 2.0f);
        soloButtons[n]->setBounds (bx, by, 20, 18);
        muteButtons[n]->setBounds (bx + 24, by, 20, 18);
        bypassButtons[n]->setBounds (bx + 48, by, 20, 18);
    }

    updateBandButtons();
    // Comes last, because the drive labels are positioned from the bounds the pucks have just been
    // given.
    rebuildDrawings();
}

void FrequencyDisplay::updateBandButtons()
{
    const float a = smoothStep (hoverFade);
    const int alpha = juce::jlimit (0, 255, juce::roundToInt (a * 255.0f));

    for (int b = 0; b < 4; ++b)
    {
        const auto n = (size_t) b;
        const float x0 = plot.frequencyToX (snapshot.splitHz[n]);
        const float x1 = splitX (b + 1);
        // The three buttons end 90 pixels after the band's left edge (22 + 48 + 20), so at 96 they
        // fit with a little room. Hiding them while faded out also keeps invisible buttons from
        // taking clicks.
        const bool shown = x1 - x0 >= 96.0f && a > 0.001f;

        for (auto* button : { soloButtons[n].get(), muteButtons[n].get(), bypassButtons[n].get() })
        {
            button->setVisible (shown);
            button->setAlpha ((float) alpha / 255.0f);
        }
    }
}

void FrequencyDisplay::resized()
{
    // The plot must have the new size before the layout uses it. The spectrum paths are in pixels
    // of the old size, so they are marked stale as well.
    plot.width = (float) getWidth();
    plot.height = (float) getHeight();
    spectrumPathsStale = true;
    layoutHandles();
}

//==============================================================================
void FrequencyDisplay::rebuildDrawings()
{
    // Strokes are turned into outlines here once, so painting has to do no more than fill them.
    const juce::PathStrokeType shapeStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (int b = 0; b < 4; ++b)
    {
        auto& drawing = bandDrawings[(size_t) b];
        drawing.closedShape = createBandShape (b, true);
        drawing.strokedShape.clear();
        shapeStroke.createStrokedPath (drawing.strokedShape, createBandShape (b, false));

        const float l = plot.frequencyToX (snapshot.splitHz[(size_t) b]) + 2.0f;
        const float r = splitX (b + 1) - 2.0f;
        // The small margin keeps a level exactly at the range, or a rounding error above it, from
        // being marked. The arrow also needs more than 30 pixels of band.
        drawing.overRange = snapshot.levelDb[(size_t) b] > (float) snapshot.levelRangeDb + 0.0001f && r - l > 30.0f;
        drawing.upTriangle.clear();

        if (drawing.overRange)
        {
            const float ux = splitX (b + 1) - 16.0f;
            const float uy = levelToY (b) + 9.0f;
            drawing.upTriangle.addTriangle (ux - 4.5f, uy + 3.0f, ux + 4.5f, uy + 3.0f, ux, uy - 3.5f);
        }

        // The drive label hangs under the puck.
        const auto& puck = *drivePucks[(size_t) b];
        drawing.driveText = "Drive " + formatSignedDecibels (snapshot.driveDb[(size_t) b]) + " dB";
        const float w = driveLabelFont.getStringWidthFloat (drawing.driveText) + 8.0f;
        drawing.driveBox = { (float) (puck.getX() + puck.getWidth() / 2) - w / 2.0f, (float) puck.getBottom() + 2.0f, w, 16.0f };
    }

    // The width of a skirt in octaves, shrinking as the filter order grows: order 4 gives 0.275,
    // order 8 about 0.14. At 80 pixels per octave these are 22 and 11 pixels. Orders below 2 count
    // as 2.
    const float slope = 1.1f / (float) std::max (snapshot.filterOrder, 2);
    const float pxPerOctave = plot.plotWidth() / std::log2 (plot.maxHz / plot.minHz);

    // Skirt 2b is band b's lower edge (drawn leftwards), 2b + 1 its upper edge (rightwards).
    for (int m = 0; m < 5; ++m)
    {
        const float x = splitX (m);

        // Every split but the last is the lower edge of a band, and every one but the first the
        // upper edge of the band before. Split 2 fills skirts 4 (band index 2) and 3 (band index
        // 1).
        if (m < 4)
        {
            const float room = m == 0 ? x - plot.left : x - plot.frequencyToX (snapshot.splitHz[(size_t) m - 1]);
            buildSlopeSkirt (skirts[(size_t) (2 * m)], m, x, -1.0f, room, slope, pxPerOctave);
        }

        if (m > 0)
        {
            const float room = (m == 4 ? (float) getWidth() - plot.right : splitX (m + 1)) - x;
            buildSlopeSkirt (skirts[(size_t) (2 * (m - 1) + 1)], m - 1, x, 1.0f, room, slope, pxPerOctave);
        }
    }
}

void FrequencyDisplay::buildSlopeSkirt (Skirt& skirt, int band, float x, float direction, float room, float slope, float pxPerOctave)
{
    // Two skirts facing each other across a band share the same room; at 45 percent each they
    // cannot meet. A skirt narrower than 3 pixels is left out, which also covers a room of zero or
    // less.
    const float w = std::min (0.45f * room, slope * pxPerOctave);
    skirt.visible = w >= 3.0f;
    skirt.stroke.clear();

    if (! skirt.visible)
        return;

    const float y = levelToY (band) + 4.0f;
    const float bottomY = plot.bottomY();
    const float d = bottomY - y;

    juce::Path path;
    path.startNewSubPath (x, y);
    path.quadraticTo (x + direction * 0.06f * w, y + 0.02f * d, x + direction * 0.14f * w, y + 0.12f * d);
    path.lineTo (x + direction * w, bottomY);
    juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (skirt.stroke, path);

    const auto c = palette::bandColours[(size_t) band];
    // Audibility is baked into the gradient, so a solo or mute change has to rebuild the skirts;
    // it does, since audible is compared in the snapshot.
    const float k = snapshot.audible[(size_t) band] ? 1.0f : 0.35f;
    skirt.gradient = juce::ColourGradient (c.withAlpha (0.55f * k), x, y, c.withAlpha (0.12f * k), x + direction * w, bottomY, false);
}

//==============================================================================
void FrequencyDisplay::drawDashedVertical (juce::Graphics& g, float x, float y0, float y1, float dash, float gap) const
{
    for (float y = y0; y < y1; y += dash + gap)
        g.fillRect (juce::Rectangle<float> (x - 0.5f, y, 1.0f, std::min (dash, y1 - y)));
}

// Draws what lies under the spectra. Its result is cached, so each changing value it reads must be
// part of GroundKey; one left out would keep showing the old picture. Hover and audibility are not
// in the key and must not be used here.
void FrequencyDisplay::paintGround (juce::Graphics& g) const
{
    const float width = (float) getWidth();
    const float top = plot.top;
    const float bottomY = plot.bottomY();
    const float left = plot.left;
    const float plotRight = width - plot.right;

    g.fillAll (palette::fieldBackground);

    // Band columns: a tint to the top edge, the drive area, the drive line and the band number.
    for (int b = 0; b < 4; ++b)
    {
        const auto n = (size_t) b;
        const auto c = palette::bandColours[n];
        const bool selected = b == selectedBand;
        const float x0 = plot.frequencyToX (snapshot.splitHz[n]);
        const float x1 = splitX (b + 1);
        const float dY = plot.driveToY (snapshot.driveDb[n]);

        // A band squeezed to nothing gets no columns, though its number is still drawn.
        if (x1 > x0)
        {
            g.setColour (c.withAlpha (selected ? 0.07f : 0.025f));
            g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, bottomY));
            g.setColour (c.withAlpha (selected ? 0.14f : 0.07f));
            g.fillRect (juce::Rectangle<float> (x0, dY, x1 - x0, bottomY - dY));
            g.setColour (c.withAlpha (selected ? 0.7f : 0.35f));
            g.fillRect (juce::Rectangle<float> (x0, dY - 1.0f, x1 - x0, 2.0f));
        }

        g.setColour (c);
        g.setFont (bandNumberFont);
        g.drawText (bandNumbers()[n], juce::Rectangle<float> (x0 + 6.0f, top + 2.0f, 14.0f, 18.0f), juce::Justification::centredLeft, false);
    }

    // Grid.
    g.setColour (palette::divider);
    for (float hz : gridHz)
        g.fillRect (juce::Rectangle<float> (plot.frequencyToX (hz) - 0.5f, top, 1.0f, bottomY - top));

    for (float db : { 12.0f, -12.0f, -24.0f, -36.0f })
        g.fillRect (juce::Rectangle<float> (left, plot.dbToY (db) - 0.5f, plotRight - left, 1.0f));

    // The 0 dB line is left out of the loop above to get a colour of its own.
    g.setColour (palette::grid);
    g.fillRect (juce::Rectangle<float> (left, plot.dbToY (0.0f) - 0.5f, plotRight - left, 1.0f));

    g.setColour (palette::textDim);
    g.setFont (gridLabelFont);
    for (size_t i = 0; i < gridHz.size(); ++i)
        g.drawText (gridLabels()[i], juce::Rectangle<float> (plot.frequencyToX (gridHz[i]) - 18.0f, bottomY + 4.0f, 36.0f, 14.0f),
                    juce::Justification::centred, false);

    // Splits: crossovers solid, the cuts dashed.
    for (int i = 0; i < 5; ++i)
    {
        const float x = splitX (i);

        if (i == 0 || i == 4)
        {
            g.setColour (palette::outline);
            drawDashedVertical (g, x, top, bottomY, 4.0f, 3.0f);
        }
        else
        {
            g.setColour (palette::textDim);
            g.fillRect (juce::Rectangle<float> (x - 0.5f, top, 1.0f, bottomY - top));
        }
    }
}

bool FrequencyDisplay::GroundKey::operator== (const GroundKey& other) const noexcept
{
    // Element-wise ==, so a NaN never matches and the ground is drawn again.
    for (size_t i = 0; i < splitHz.size(); ++i)
        if (! (splitHz[i] == other.splitHz[i]))
            return false;

    for (size_t b = 0; b < driveDb.size(); ++b)
        if (! (driveDb[b] == other.driveDb[b]))
            return false;

    return selectedBand == other.selectedBand && size == other.size && scale == other.scale;
}

// Paints from back to front: ground, spectra, skirts, band shapes, mono markers, scale and drive
// labels. JUCE paints the handles and buttons on top afterwards.
void FrequencyDisplay::paint (juce::Graphics& g)
{
    const float top = plot.top;
    const float bottomY = plot.bottomY();
    const float left = plot.left;

    // The ground under the spectra changes only with the parameters and the selected band, while
    // the spectra move on every tick: it is drawn once into an image where that gives the same
    // pixels, and copied from there.
    if (const int scale = wholePixelScale (g); scale > 0)
    {
        const GroundKey key { snapshot.splitHz, snapshot.driveDb, selectedBand, getLocalBounds(), scale };

        if (ground.isNull() || ! (key == groundKey))
        {
            // The image has the display's size in physical pixels, 1600 by 600 for 800 by 300 at
            // scale 2. At least one pixel is kept, as an image cannot be empty.
            const int imageWidth = juce::jmax (1, getWidth() * scale), imageHeight = juce::jmax (1, getHeight() * scale);

            // An image of the right size is reused. It needs no clearing, because paintGround
            // fills its whole area first.
            if (ground.getWidth() != imageWidth || ground.getHeight() != imageHeight)
                ground = juce::Image (juce::Image::RGB, imageWidth, imageHeight, false);

            juce::Graphics groundGraphics (ground);
            groundGraphics.addTransform (juce::AffineTransform::scale ((float) scale));
            paintGround (groundGraphics);
            // Stored after the drawing, so the key describes what the image really holds.
            groundKey = key;
        }

        drawWholePixelImage (g, ground, scale);
    }
    else
    {
        paintGround (g);
    }

    // Spectra, only while something shows above the floor. A hidden curve is not built: it can only
    // show again after an update, which marks the curves stale.
    const bool inputShown = inputSpectrum->hasVisibleColumns();
    const bool outputShown = outputSpectrum->hasVisibleColumns();

    if (spectrumPathsStale)
    {
        if (inputShown)
        {
            inputSpectrum->createPath (plot, true, inputFill);
            inputSpectrum->createPath (plot, false, inputLine);
            // The outline is kept, so repaints caused by fades or handles fill it again without
            // stroking the curve anew.
            juce::PathStrokeType (1.0f).createStrokedPath (inputOutline, inputLine);
        }

        if (outputShown)
        {
            outputSpectrum->createPath (plot, false, outputLine);
            juce::PathStrokeType (1.2f).createStrokedPath (outputOutline, outputLine);
        }

        // Cleared even if a hidden curve was skipped, since the next update marks both as stale
        // again.
        spectrumPathsStale = false;
    }

    if (inputShown)
    {
        g.setColour (palette::text.withAlpha (0.06f));
        g.fillPath (inputFill);
        g.setColour (palette::text.withAlpha (0.2f));
        g.fillPath (inputOutline);
    }

    if (outputShown)
    {
        g.setColour (palette::textBright.withAlpha (0.55f));
        g.fillPath (outputOutline);
    }

    // Filter skirts, inside the plot.
    {
        // Restores the unclipped state at the end of this block; the shapes and labels that follow
        // are not meant to be cut to the plot.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::roundToInt (left), juce::roundToInt (top),
                            juce::roundToInt (plot.plotWidth()), juce::roundToInt (plot.plotHeight()));

        for (const auto& skirt : skirts)
        {
            if (! skirt.visible)
                continue;

            g.setGradientFill (skirt.gradient);
            g.fillPath (skirt.stroke);
        }
    }

    // Band shapes at their levels.
    for (int b = 0; b < 4; ++b)
    {
        const auto n = (size_t) b;
        const auto c = palette::bandColours[n];
        // A band that is not audible stays visible at a fifth of its strength, so its level can
        // still be read and dragged.
        const float k = snapshot.audible[n] ? 1.0f : 0.2f;
        const auto& drawing = bandDrawings[n];

        g.setColour (c.withAlpha (0.12f * k));
        g.fillPath (drawing.closedShape);
        g.setColour (c.withAlpha (k));
        g.fillPath (drawing.strokedShape);

        if (drawing.overRange)
        {
            g.setColour (lightened (c, 0.7692308f).withAlpha (k));
            g.fillPath (drawing.upTriangle);
        }
    }

    if (monoFade > 0.0f)
    {
        // The two markers share the plot's height, one in the upper half and one in the lower, so
        // both stay readable when their frequencies are close.
        const float midY = (top + bottomY) / 2.0f;
        drawMonoBelowMarker (g, markerLabels[0], "SPR mono <", shownMonoBelow, top, midY, true);
        drawMonoBelowMarker (g, markerLabels[1], "SRC mono <", shownSourceMonoBelow, midY, bottomY, false);
    }

    if (hoverFade > 0.0f)
    {
        const float h = smoothStep (hoverFade);
        g.setFont (gridLabelFont);

        for (size_t i = 0; i < 4; ++i)
        {
            // Row i stands for -12 times i dB, which has to match the order of scaleLabels: row 2
            // is drawn at -24.
            const juce::Rectangle<float> box (left + 4.0f, plot.dbToY (-12.0f * (float) i) - 7.0f, 30.0f, 14.0f);
            g.setColour (palette::background.withAlpha (0.82f * h));
            g.fillRoundedRectangle (box, 4.0f);
            g.setColour (palette::text.withAlpha (0.9f * h));
            g.drawText (scaleLabels()[i], box, juce::Justification::centred, false);
        }
    }

    g.setFont (driveLabelFont);
    for (int b = 0; b < 4; ++b)
    {
        const auto& drawing = bandDrawings[(size_t) b];
        g.setColour (palette::fieldBackground.withAlpha ((juce::uint8) 184));
        g.fillRoundedRectangle (drawing.driveBox, 4.0f);
        g.setColour (palette::bandColours[(size_t) b]);
        g.drawText (drawing.driveText, drawing.driveBox, juce::Justification::centred, false);
    }
}

void FrequencyDisplay::drawMonoBelowMarker (juce::Graphics& g, MarkerLabel& label, const char* prefix, float frequency,
                                            float y0, float y1, bool labelAtTop)
{
    // A frequency at or below the plot's lower end, or NaN, has no marker.
    if (! (frequency > plot.minHz))
        return;

    const float m = smoothStep (monoFade);
    const float left = plot.left;
    // A frequency beyond the plot puts the line at the right edge, while the label still gives the
    // true value.
    const float xm = std::min (plot.frequencyToX (frequency), (float) getWidth() - plot.right);
    const juce::Colour shade (0xff04060a);

    if (xm > left)
    {
        g.setGradientFill (juce::ColourGradient (shade.withAlpha (0.36f * m), left, y0, shade.withAlpha (0.26f * m), xm, y0, false));
        g.fillRect (juce::Rectangle<float> (left, y0, xm - left, y1 - y0));
    }

    g.setColour (palette::textBright.withAlpha (0.5f * m));
    drawDashedVertical (g, xm, y0, y1, 3.0f, 3.0f);

    // The label sits to the left of the line in a box ending 4 pixels before it, so it is dropped
    // when the line is too close to the left edge.
    if (xm - left > 80.0f)
    {
        g.setColour (palette::text.withAlpha (0.85f * m));
        g.setFont (gridLabelFont);
        // Built again only when the frequency changed, not on every frame of the fade.
        if (! (frequency == label.frequency))
        {
            // The prefix is not compared, so a MarkerLabel has to be used with one prefix
            // throughout; sharing one between the markers could show the wrong text.
            label.frequency = frequency;
            label.text = juce::String (prefix) + " " + juce::String (juce::roundToInt (frequency)) + " Hz";
        }

        g.drawText (label.text,
                    juce::Rectangle<float> (xm - 96.0f, labelAtTop ? y0 + 24.0f : y1 - 17.0f, 92.0f, 14.0f),
                    juce::Justification::centredRight, false);
    }
}

// Runs after the children have painted, so the veil dims the handles and buttons too. It is only
// paint: they still react to the mouse.
void FrequencyDisplay::paintOverChildren (juce::Graphics& g)
{
    if (! snapshot.bypassed)
        return;

    g.fillAll (palette::fieldBackground.withAlpha ((juce::uint8) 140));
    g.setColour (palette::bypass);
    g.setFont (overlayFont);
    g.drawText ("BYPASSED", juce::Rectangle<int> (0, (int) plot.top + 8, getWidth(), 20), juce::Justification::centredTop, false);
}

void FrequencyDisplay::mouseDown (const juce::MouseEvent& e)
{
    const float hz = plot.xToFrequency (e.position.x);

    for (int b = 0; b < 4; ++b)
    {
        // The lower bound is included and the upper is not, so a click exactly on a split picks
        // the band to its right and two bands never both match. A click below the low cut or above
        // the high cut matches none and leaves the selection as it is.
        if (snapshot.splitHz[(size_t) b] <= hz && hz < snapshot.splitHz[(size_t) b + 1])
        {
            setSelectedBand (b);
            if (onBandSelected)
                onBandSelected (b);

            return;
        }
    }
}
}
