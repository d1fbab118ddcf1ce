#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <vector>

class VorlithAudioProcessor;

/** Undo and redo of parameter edits, as whole snapshots of every parameter's normalised value.
    An edit is delimited by change gestures (or by beginEdit/endEdit around a preset change); the
    outermost end records one step when anything differs from the snapshot taken at the start.
    Values set without gestures (host automation, state restores, preset loads on their own)
    never make steps. Message thread only. */
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    /** Listens to every parameter of the processor. */
    explicit EditHistory (VorlithAudioProcessor& processorToUse);
    ~EditHistory() override;

    /** Opens an edit; edits nest. */
    void beginEdit();

    /** Closes an edit; the outermost close records a step when something changed. */
    void endEdit();

    /** Restores the state before the last step; false when there is none. */
    bool undo();

    /** Restores the state undone last; false when there is none. */
    bool redo();

    /** Empties both stacks. */
    void clear();

    bool canUndo() const noexcept { return ! undoStack.empty(); }
    bool canRedo() const noexcept { return ! redoStack.empty(); }

    /** Called after every change of the stacks; set and cleared by the editor. */
    std::function<void()> onChange;

    static constexpr int kMaxHistorySteps = 200;

private:
    using Snapshot = std::vector<float>;

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    Snapshot captureState() const;
    void pushUndoState (const Snapshot& snapshot);
    void restoreState (const Snapshot& snapshot);
    void notifyChange();

    VorlithAudioProcessor& processor;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::deque<Snapshot> undoStack, redoStack;
    Snapshot pendingSnapshot;
    int editDepth = 0;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
};
