// The band display keeps what lies under its spectra in an image between repaints: after a change of
// the parameters or of the selected band it draws exactly what a display drawn from scratch draws.

#include "EditorFixture.h"
#include "ui/displays/FrequencyDisplay.h"

namespace
{
    struct BandDisplayGround : testing_support::ProcessorFixture
    {
        std::unique_ptr<vl::ui::FrequencyDisplay> makeDisplay()
        {
            auto display = std::make_unique<vl::ui::FrequencyDisplay> (processor, [] (int) {});
            display->setBounds (0, 0, 800, 230);
            display->hoverTest = [] { return false; };
            display->clock = [this] { return now; };
            display->updateFromProcessor();
            return display;
        }

        void expectSamePixels (vl::ui::FrequencyDisplay& kept, float scale, const char* what)
        {
            auto fresh = makeDisplay();
            fresh->setSelectedBand (kept.selectedBand);
            const auto a = testing_support::snapshot (kept, scale);
            const auto b = testing_support::snapshot (*fresh, scale);
            ASSERT_EQ (a.getBounds(), b.getBounds());

            int differing = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

            EXPECT_EQ (differing, 0) << what << " at scale " << scale;
        }

        juce::SharedResourcePointer<vl::ui::DefaultLookAndFeelScope> lookAndFeel;
        double now = 1000.0;
    };
}

TEST_F (BandDisplayGround, FollowsTheSelectedBandAndTheParameters)
{
    loadBasic();

    for (const float scale : { 1.0f, 2.0f })
    {
        auto display = makeDisplay();
        testing_support::snapshot (*display, scale);   // the ground is kept from here on

        display->setSelectedBand (3);
        expectSamePixels (*display, scale, "selected band");

        edit (parameterId (kBandGainPre1 + 3), 9.0f);
        display->updateFromProcessor();
        expectSamePixels (*display, scale, "drive");

        edit (parameterId (kFreq1 + 2), 1500.0f);
        display->updateFromProcessor();
        expectSamePixels (*display, scale, "crossover");

        loadBasic();
        display->updateFromProcessor();
    }
}
