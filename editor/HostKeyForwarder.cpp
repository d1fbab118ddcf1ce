#include "editor/HostKeyForwarder.h"

namespace qorv::host
{
namespace
{
    // The framework's Linux key codes: special keys carry their X key symbol's low byte with this
    // flag, Return, Escape, Backspace and Tab the low byte alone, every other key its character.
    constexpr int extendedKeyFlag = 0x10000000;
    constexpr unsigned long specialKeySymbols = 0xff00, unicodeKeySymbols = 0x01000000;
    constexpr unsigned int shiftMask = 1u << 0, controlMask = 1u << 2, altMask = 1u << 3;
}

unsigned long HostKeyForwarder::keySymbolFor (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if ((code & extendedKeyFlag) != 0)
        return specialKeySymbols | (unsigned long) (code & 0xff);

    switch (code)
    {
        case 0x08: case 0x09: case 0x0d: case 0x1b:
            return specialKeySymbols | (unsigned long) code;
        default:
            break;
    }

    // Latin-1 characters are their own symbols; the rest of Unicode is offset.
    return code < 0x100 ? (unsigned long) code : unicodeKeySymbols | (unsigned long) code;
}

unsigned int HostKeyForwarder::modifierStateFor (juce::ModifierKeys mods)
{
    return (mods.isShiftDown() ? shiftMask : 0u) | (mods.isCtrlDown() ? controlMask : 0u) | (mods.isAltDown() ? altMask : 0u);
}

bool HostKeyForwarder::forward (const juce::KeyPress& key, juce::Component& inPluginWindow)
{
   #if JUCE_LINUX
    auto* peer = inPluginWindow.getPeer();
    if (peer == nullptr || key.getKeyCode() == 0)
        return false;

    const auto now = millisecondCounter();
    if (key == lastKey && now - lastTime < echoMilliseconds)
        return false;

    lastKey = key;
    lastTime = now;
    return hostWindow.sendKey ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), keySymbolFor (key), modifierStateFor (key.getModifiers()));
   #else
    juce::ignoreUnused (key, inPluginWindow);
    return false;
   #endif
}
}
