#pragma once

#include "core/VorlithAudioProcessor.h"
#include "ui/displays/DisplayHandles.h"
#include "ui/displays/PlotArea.h"
#include "ui/displays/SpectrumAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace vl::ui
{
    /** The parameter values the band display draws from, compared on every refresh tick. */
    struct BandDisplaySnapshot
    {
        std::array<float, 5> splitHz { 25.0f, 200.0f, 1000.0f, 5000.0f, 22000.0f };
        std::array<float, 4> driveDb {};
        std::array<float, 4> levelDb {};
        std::array<bool, 4> audible { true, true, true, true };
        int filterOrder = 4;
        int levelRangeDb = 12;
        bool bypassed = false;
        double sampleRate = 48000.0;

        /** Floats compared exactly (a NaN always differs), the sample rate approximately. */
        bool isSameAs (const BandDisplaySnapshot& other) const noexcept;
    };

    //==============================================================================
    /** The wide display at the top of the editor: the crossover editor and the spectrum view.
        On a logarithmic frequency axis it draws the four bands between the five splits, each with its
        drive and output level, the filter slopes, the input and output spectra, the mono-below
        markers while the mono card asks for them, a dB scale while hovered and a bypass overlay.
        Its handles and S/M/B buttons edit the parameters directly; it follows the parameters on
        the content's 33 ms tick, laying out only when they changed. Message thread only. */
    class FrequencyDisplay : public juce::Component
    {
    public:
        FrequencyDisplay (VorlithAudioProcessor& processorToShow, std::function<void (int)> bandSelectedCallback);

        /** One refresh tick: hover, fades, mono-below values, parameter snapshot and both spectra;
            lays out and repaints only what changed. */
        void updateFromProcessor();

        /** Shows a band as selected without reporting it. */
        void setSelectedBand (int band);

        /** Selects the band of a grabbed puck and reports it. */
        void onHandleGrabbed (int band);

        /** Advances the hover and mono-below fades to the clock's time; the vertical-blank callback. */
        void advanceFades();

        /** The parameter values as they are now. */
        BandDisplaySnapshot readSnapshot() const;

        /** Places every handle and button from the snapshot. */
        void layoutHandles();

        /** Shows or hides the S/M/B buttons from the hover fade and the bands' widths. */
        void updateBandButtons();

        /** True while the pointer is over the display or its children, drags in it, or lies within
            6 px around it. */
        bool isHovered() const;

        /** The y of a band's level edge. */
        float levelToY (int band) const;

        /** A band's top edge shape between its splits, closed down to the plot's bottom when asked. */
        juce::Path createBandShape (int band, bool closed) const;

        /** The text under a band's puck, as last laid out ("Drive +1.5 dB"). */
        const juce::String& getDriveLabel (int band) const { return bandDrawings[(size_t) juce::jlimit (0, 3, band)].driveText; }

        std::function<float (float)> constrainSplit (int index) const;
        static float constrainDrive (float driveDb) { return juce::jlimit (-20.0f, 20.0f, driveDb); }
        static float constrainLevel (float levelDb) { return juce::jlimit (-120.0f, 24.0f, levelDb); }
        int levelRangeSource() const;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        /** Decides whether the pointer counts as over the display; isHovered unless replaced. */
        std::function<bool()> hoverTest;
        /** Milliseconds for the fades; the high-resolution counter unless replaced. */
        std::function<double()> clock;

        VorlithAudioProcessor& processor;
        juce::AudioProcessorValueTreeState& parameters;
        std::function<void (int)> onBandSelected;
        PlotArea plot;
        BandDisplaySnapshot snapshot;
        int selectedBand = 1;
        bool hovered = false;
        /** Set by the content while the mono card is hovered or edited. */
        bool monoHighlight = false;
        float hoverFade = 0.0f;
        float monoFade = 0.0f;
        double lastFadeTime = 0.0;
        float shownMonoBelow = -1.0f;
        float shownSourceMonoBelow = -1.0f;
        /** Whether either spectrum showed at the previous tick, so the tick that hides them repaints. */
        bool spectraWereShown = false;
        std::unique_ptr<juce::VBlankAttachment> vBlank;

        std::array<std::unique_ptr<SplitHandle>, 5> splitHandles;
        std::array<std::unique_ptr<DrivePuck>, 4> drivePucks;
        std::array<std::unique_ptr<LevelHandle>, 4> levelHandles;
        std::array<std::unique_ptr<juce::TextButton>, 4> soloButtons, muteButtons, bypassButtons;
        std::unique_ptr<SpectrumAnalyser> inputSpectrum, outputSpectrum;
        /** Solo 0 to 3, mute 4 to 7, bypass 8 to 11. */
        std::array<std::unique_ptr<juce::ButtonParameterAttachment>, 12> buttonAttachments;

    private:
        /** What the paint draws of one band, rebuilt by the layout when the snapshot changed. */
        struct BandDrawing
        {
            juce::Path closedShape, strokedShape;
            bool overRange = false;
            juce::Path upTriangle;
            juce::String driveText;
            juce::Rectangle<float> driveBox;
        };

        /** One filter skirt at a band edge, stroked once per layout. */
        struct Skirt
        {
            juce::Path stroke;
            juce::ColourGradient gradient;
            bool visible = false;
        };

        std::unique_ptr<juce::TextButton> makeBandButton (const juce::String& letter, const juce::String& titleStem,
                                                          int band, juce::Colour onColour, int attachmentIndex,
                                                          const juce::String& parameterId);
        float splitX (int index) const;
        void rebuildDrawings();
        void buildSlopeSkirt (Skirt& skirt, int band, float x, float direction, float room, float slope, float pxPerOctave);
        /** A mono-below marker's text and the frequency it was built for. */
        struct MarkerLabel
        {
            float frequency = -1.0f;
            juce::String text;
        };

        void drawMonoBelowMarker (juce::Graphics& g, MarkerLabel& label, const char* prefix, float frequency,
                                  float y0, float y1, bool labelAtTop);
        void drawDashedVertical (juce::Graphics& g, float x, float y0, float y1, float dash, float gap) const;

        /** Everything under the spectra: background, band columns, grid, labels and splits. */
        void paintGround (juce::Graphics&) const;

        /** What the ground was drawn for. */
        struct GroundKey
        {
            std::array<float, 5> splitHz {};
            std::array<float, 4> driveDb {};
            int selectedBand = -1;
            juce::Rectangle<int> size;
            int scale = 0;

            bool operator== (const GroundKey&) const noexcept;
        };

        std::array<BandDrawing, 4> bandDrawings;
        std::array<Skirt, 8> skirts;
        std::array<MarkerLabel, 2> markerLabels;
        /** paintGround's drawing at groundKey.scale device pixels per unit; empty until painted. */
        juce::Image ground;
        GroundKey groundKey;
        /** The spectra's curves, built by the paint only after an analyser update or a new plot size. */
        juce::Path inputFill, inputLine, outputLine, inputOutline, outputOutline;
        bool spectrumPathsStale = true;
        std::array<std::atomic<float>*, kNumParameters>& rawValues;
        juce::Font bandNumberFont, gridLabelFont, driveLabelFont, overlayFont;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyDisplay)
    };
}
