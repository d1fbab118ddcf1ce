#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qorv
{
    /** What the about panel shows. */
    struct AboutInfo
    {
        struct Credit
        {
            juce::String text;
            bool dim = false;
        };

        juce::String name;
        juce::String description;
        juce::String version;
        std::vector<Credit> credits;
        juce::String websiteUrl, websiteText, email, holder;
        juce::String year;
    };

    /** The panel's colours, handed in by the product. */
    struct AboutColours
    {
        juce::Colour card, text, muted, edge, line, accent;
    };

    /** The about overlay: a dimmed backdrop over the whole parent with a centred card (name,
        description, version and plug-in format, maker logo, credits, links and a "close" button).
        A click, Escape, Return or "close" dismisses it; onDismiss then runs from the message loop,
        so the owner may delete the panel there. Keys pressed with Ctrl pass on to the parent. */
    class AboutPanel : public juce::Component
    {
    public:
        AboutPanel (AboutInfo info, juce::String wrapperName, AboutColours colours);
        ~AboutPanel() override;

        /** Asks the owner to remove the panel, from the message loop rather than from this call. */
        void dismiss();

        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;
        void parentSizeChanged() override;

        /** The line under the description: version and plug-in format. */
        juce::String getVersionLine() const;

        juce::Rectangle<int> getCardBounds() const noexcept { return card; }

        std::function<void()> onDismiss;

        const AboutInfo info;
        const AboutColours colours;
        const juce::String wrapperName;

        juce::TextButton closeButton { "close" };
        /** They hold no URL of their own: a click opens the address with openAddress, which no
            shell reads. */
        juce::HyperlinkButton websiteLink, emailLink;

    private:
        static juce::Font linkFont();

        juce::Rectangle<int> card;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };
}
