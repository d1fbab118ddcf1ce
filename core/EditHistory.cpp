/*
 * Records parameter edits as whole-state snapshots and replays them. A gesture reaches beginEdit
 * and endEdit through the listener callback; the outermost end compares the live values with
 * pendingSnapshot and pushes the older state when they differ. undo and redo pass the current
 * state to the opposite stack before restoring the popped one, so a step can be walked both ways.
 * The applying flag keeps gestures raised during a restore from becoming new steps.
 */
#include "core/EditHistory.h"

#include "core/VorlithAudioProcessor.h"

#include <functional>

namespace
{
    bool differ (float a, float b) noexcept
    {
        // Unordered values (NaN) count as different.
        return ! std::equal_to<float>() (a, b);
    }

    // Drops the oldest entries first, from the front of the deque: after push number 201 the first
    // snapshot goes and 200 remain.
    template <typename Stack>
    void limitStack (Stack& stack)
    {
        while ((int) stack.size() > EditHistory::kMaxHistorySteps)
            stack.pop_front();
    }
}

EditHistory::EditHistory (VorlithAudioProcessor& processorToUse)
    : processor (processorToUse),
      parameters (processorToUse.getParameters())
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    // The parameters hold raw listener pointers, so they must still exist here and must let go of
    // this object before it is gone.
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void EditHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (applying)
        return;

    if (gestureIsStarting)
        beginEdit();
    else
        endEdit();
}

void EditHistory::beginEdit()
{
    if (applying)
        return;

    // Only the step from 0 to 1 takes a snapshot. A slider gesture inside an open preset edit goes
    // 1 to 2 and back to 1, so both end up in one undo step.
    if (editDepth++ == 0)
        pendingSnapshot = captureState();
}

void EditHistory::endEdit()
{
    // An end without a matching begin is ignored, which keeps editDepth from going negative.
    if (applying || editDepth == 0)
        return;

    if (--editDepth > 0)
        return;

    const auto current = captureState();
    bool changed = current.size() != pendingSnapshot.size();

    // The sizes are compared first, so the index is valid in both snapshots; the loop stops at the
    // first difference.
    for (size_t i = 0; ! changed && i < current.size(); ++i)
        changed = differ (current[i], pendingSnapshot[i]);

    if (changed)
    {
        pushUndoState (pendingSnapshot);
        // A new edit starts a new branch, so the states that were undone no longer follow from the
        // current one. This is done here and not in pushUndoState because redo also uses that
        // method and must keep its remaining steps.
        redoStack.clear();
        notifyChange();
    }

    pendingSnapshot.clear();
}

bool EditHistory::undo()
{
    if (undoStack.empty())
        return false;

    // The live state has to be captured before restoreState overwrites it, or redo would have
    // nothing to return to.
    redoStack.push_back (captureState());
    limitStack (redoStack);

    // The snapshot is moved out before pop_back destroys its slot.
    const auto snapshot = std::move (undoStack.back());
    undoStack.pop_back();
    restoreState (snapshot);

    notifyChange();
    return true;
}

bool EditHistory::redo()
{
    if (redoStack.empty())
        return false;

    pushUndoState (captureState());

    const auto snapshot = std::move (redoStack.back());
    redoStack.pop_back();
    restoreState (snapshot);

    notifyChange();
    return true;
}

void EditHistory::clear()
{
    undoStack.clear();
    redoStack.clear();
    notifyChange();
}

EditHistory::Snapshot EditHistory::captureState() const
{
    Snapshot snapshot;
    snapshot.reserve ((size_t) parameters.size());

    for (auto* parameter : parameters)
        snapshot.push_back (parameter->getValue());

    return snapshot;
}

void EditHistory::pushUndoState (const Snapshot& snapshot)
{
    undoStack.push_back (snapshot);
    limitStack (undoStack);
}

void EditHistory::restoreState (const Snapshot& snapshot)
{
    // Snapshots are matched to parameters by position alone, so one of another length is not
    // applied.
    if ((int) snapshot.size() != parameters.size())
        return;

    // Controls may open gestures while they follow the new values; those are not edits.
    const juce::ScopedValueSetter<bool> applyingScope (applying, true);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters.getUnchecked (i);
        const float value = snapshot[(size_t) i];

        // Unchanged parameters are skipped, so listeners hear only about values that really move.
        if (differ (parameter->getValue(), value))
        {
            parameter->setValue (value);
            // setValue alone tells no listener; this call lets the host and the attached controls
            // follow.
            parameter->sendValueChangedMessageToListeners (value);
        }
    }
}

void EditHistory::notifyChange()
{
    if (onChange != nullptr)
        onChange();
}
