// The editor's side of the section order: tabs from orders, orders to the audio thread, the
// extra section, the "Selected Tab" binding and the reset of all parameters.
#include "gui/editor/ZELBasePluginAudioProcessorEditor.h"

#include "core/SectionId.h"
#include "core/SectionOrder.h"
#include "core/state/ViewFlags.h"

namespace
{
constexpr int numExtraKinds = 5;
// An entry's position here becomes extraProcessorType when it is picked, so reordering the texts
// changes which kind each one selects.
const char* const extraMenuItems[numExtraKinds] = { "Dynamics", "EQ", "Saturation", "Time", "FX" };

bool holdsExtra (const std::vector<int>& order)
{
    return std::find (order.begin(), order.end(), (int) SectionId::extra) != order.end();
}
} // namespace

// The id is used directly as the array index, 0 to 5; every other value gives "NO SELECTION"
// instead of reading past the array.
juce::String ZELBasePluginAudioProcessorEditor::sectionName (int sectionId)
{
    static const char* const names[] = { "Compressor", "EQ", "Distortion", "Time", "FX", "EXTRA_FX" };
    return sectionId >= 0 && sectionId <= 5 ? names[sectionId] : "NO SELECTION";
}

// Keeps at most one refused order. A newer call replaces it, and a successful one clears it, so an
// older order is not sent later on top of a newer one.
void ZELBasePluginAudioProcessorEditor::submitOrder (const std::vector<int>& order, bool announce)
{
    if (services.submitOrder (order, announce))
        unsentOrder.reset();
    else
        unsentOrder = std::make_pair (order, announce);
}

// Retries the order that submitOrder had to keep because the queue was full. Whether it went
// through shows in unsentOrder, which submitOrder empties on success and fills again on refusal.
void ZELBasePluginAudioProcessorEditor::resendRefusedOrder()
{
    if (! unsentOrder.has_value())
        return;
    // Both arguments refer into unsentOrder itself. That works because submitOrder finishes
    // handing the order over before its reset, and on refusal make_pair copies the order before
    // the assignment replaces it.
    submitOrder (unsentOrder->first, unsentOrder->second);
    if (unsentOrder.has_value())
        return;
    // What the audio thread sent back until now is older than the order just handed over.
    std::vector<int> discarded;
    while (services.appliedOrders().pull (discarded))
    {
    }
}

// Rebuilds the tab bar from scratch, one tab per entry in the order given, and then submits that
// same order. sectionOrder is not touched, so callers keep it in step themselves.
void ZELBasePluginAudioProcessorEditor::syncTabsToOrder (std::vector<int> order, bool announce)
{
    tabbedBar.clearTabs();
    for (const auto id : order)
        tabbedBar.addTab (sectionName (id), juce::Colour (0xFFFFFFFF), -1);
    resized();
    submitOrder (order, announce);
}

void ZELBasePluginAudioProcessorEditor::firstOrderSync()
{
    // Every new editor starts from the order the processor holds; what waits in the return
    // queue is older.
    auto order = services.currentOrder();
    std::vector<int> discarded;
    while (services.appliedOrders().pull (discarded))
    {
    }
    // Parked so that the next takeAppliedOrders has an order to work on even if the return queue
    // is still empty; that call also fills sectionOrder and creates the tab binding.
    pendingAppliedOrder = order;
    syncTabsToOrder (order, true);
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::orderChanged (std::vector<int> order)
{
    // An order that arrived during the drag (a state restore, a preset) is newer than the
    // one the drag started from: it is applied after the drop instead of the dragged one.
    if (services.appliedOrders().getNumAvailableForReading() > 0
        || services.presetOrders().getNumAvailableForReading() > 0)
        return;
    // The tabs are not rebuilt after a drag, and no order is asked back from the audio thread.
    sectionOrder = order;
    submitOrder (order, false);
}

void ZELBasePluginAudioProcessorEditor::selectedTabChanged (int index)
{
    // The attachment stays null until takeAppliedOrders creates it, so tab changes during the
    // first build of the bar do not overwrite the stored selection.
    if (selectedTabAttachment != nullptr)
        selectedTabAttachment->setValueAsCompleteGesture ((float) index);
}

void ZELBasePluginAudioProcessorEditor::tabMoved()
{
    tabbedBar.repaint();
    repaint (viewport.getBounds().expanded (30, 0));
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::updateExtraSectionButtons()
{
    // Acts only when the tab count has changed since the last call. Five tabs show the add button,
    // six show the remove button, and any other count hides both.
    const auto count = tabbedBar.getNumTabs();
    if (lastTabCount == count)
        return;
    const auto five = count == 5;
    const auto six = count == 6;
    addTabButton.setVisible (five);
    // The button can become visible while its menu is still open; it then stays disabled so that a
    // second menu cannot be started.
    addTabButton.setEnabled (five && ! addTabMenuOpen);
    removeTabButton.setVisible (six);
    removeTabButton.setEnabled (six);
    lastTabCount = count;
}

void ZELBasePluginAudioProcessorEditor::showExtraSectionMenu()
{
    if (tabbedBar.getNumTabs() != 5 || addTabMenuOpen)
        return;
    addTabMenuOpen = true;
    addTabButton.setEnabled (false);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLAF);
    // Item ids start at 1 because PopupMenu reports 0 when it is dismissed without a choice.
    for (int i = 0; i < numExtraKinds; ++i)
        menu.addItem (i + 1, extraMenuItems[i], true, false);

    // The menu is asynchronous and the editor may be closed before it answers; the callback then
    // finds a null pointer and does nothing.
    juce::Component::SafePointer<ZELBasePluginAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safe] (int result)
                        {
                            if (safe != nullptr)
                                safe->extraSectionMenuClosed (result);
                        });
}

void ZELBasePluginAudioProcessorEditor::extraSectionMenuClosed (int result)
{
    addTabButton.setEnabled (true);
    if (result >= 1 && result <= numExtraKinds)
    {
        // Turns the item id back into a zero-based kind: "Saturation" is item 3 and stores 2. It
        // is stored before addExtraSection submits the new order.
        audioProcessor.extraProcessorType = result - 1;
        addExtraSection();
    }
    addTabMenuOpen = false;
}

// Does nothing if the order already holds the extra section, so there is never a second one from
// here.
void ZELBasePluginAudioProcessorEditor::addExtraSection()
{
    if (holdsExtra (sectionOrder))
        return;
    // The extra section goes after the used slots and before the first empty one. Without an empty
    // slot, find returns end() and the insert appends: five sections become six, with the extra
    // last.
    const auto firstEmpty = std::find (sectionOrder.begin(), sectionOrder.end(), (int) SectionId::empty);
    sectionOrder.insert (firstEmpty, (int) SectionId::extra);
    extraSectionShown = true;
    audioProcessor.hasExtraProcessor = true;
    syncTabsToOrder (sectionOrder, true);
}

void ZELBasePluginAudioProcessorEditor::removeExtraSection()
{
    const auto extra = std::find (sectionOrder.begin(), sectionOrder.end(), (int) SectionId::extra);
    if (extra == sectionOrder.end())
        return;
    sectionOrder.erase (extra);
    extraSectionShown = false;
    audioProcessor.hasExtraProcessor = false;
    syncTabsToOrder (sectionOrder, true);
}

// Unlike addExtraSection, this takes an order that already contains the extra section and leaves
// sectionOrder to the caller, takePresetOrders.
void ZELBasePluginAudioProcessorEditor::addExtraSectionFromSync (std::vector<int> order)
{
    extraSectionShown = true;
    audioProcessor.hasExtraProcessor = true;
    syncTabsToOrder (std::move (order));
}

void ZELBasePluginAudioProcessorEditor::removeExtraSectionFromSync (std::vector<int> order)
{
    extraSectionShown = false;
    audioProcessor.hasExtraProcessor = false;
    syncTabsToOrder (std::move (order));
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::takePresetOrders()
{
    auto& queue = services.presetOrders();
    const auto waiting = queue.getNumAvailableForReading();
    if (waiting == 0)
        return;
    std::vector<int> order ((size_t) waiting, (int) SectionId::empty);
    // Each pull overwrites the previous order, so only the newest of several waiting presets is
    // used.
    while (queue.pull (order))
    {
    }
    // The tabs are rebuilt here only if the extra section appears or disappears. If its presence
    // is unchanged, just sectionOrder is updated.
    if (holdsExtra (order) && ! extraSectionShown)
        addExtraSectionFromSync (order);
    else if (! holdsExtra (order) && extraSectionShown)
        removeExtraSectionFromSync (order);
    sectionOrder = order;
}

void ZELBasePluginAudioProcessorEditor::takeAppliedOrders()
{
    auto& queue = services.appliedOrders();
    // The parked order counts as one more waiting entry, so it is handled even when the queue is
    // empty.
    const auto waiting = queue.getNumAvailableForReading() + (pendingAppliedOrder.has_value() ? 1 : 0);
    if (waiting == 0)
        return;

    // A placeholder of empty slots, as long as the number of waiting entries. If order still
    // equals it after the pulls, there is nothing to show and the tabs stay as they are.
    const std::vector<int> startValue ((size_t) waiting, (int) SectionId::empty);
    auto order = startValue;
    if (pendingAppliedOrder.has_value())
    {
        // The parked order is taken first because whatever the queue holds is newer and must
        // replace it.
        order = *pendingAppliedOrder;
        pendingAppliedOrder.reset();
    }
    while (queue.pull (order))
    {
    }

    auto* selectedTab = audioProcessor.selectedTabParameter;
    if (order != startValue)
    {
        syncTabsToOrder (order);
        sectionOrder = order;
        // The bar may now be shorter than the selection. With index 5 and five tabs left, 5 >= 5
        // holds and the parameter goes back to 0.
        if (selectedTab != nullptr && juce::roundToInt (selectedTab->get()) >= tabbedBar.getNumTabs())
            selectedTab->setValueNotifyingHost (selectedTab->convertTo0to1 (0.0f));
    }

    // Created once, and after the tab building above, because the initial update calls
    // onSelectedTabParameter at once and needs tabs to select from.
    if (selectedTabAttachment == nullptr && selectedTab != nullptr)
    {
        selectedTabAttachment = std::make_unique<juce::ParameterAttachment> (
            *selectedTab, [this] (float value) { onSelectedTabParameter (value); }, nullptr);
        selectedTabAttachment->sendInitialUpdate();
    }
}

void ZELBasePluginAudioProcessorEditor::onSelectedTabParameter (float value)
{
    const auto index = static_cast<int> (value);
    const auto tabs = tabbedBar.getNumTabs();
    if (index < tabs)
    {
        tabbedBar.setCurrentTabIndex (index);
        return;
    }
    // Without tabs no index can be valid yet; returning here keeps the stored selection instead of
    // resetting it to 0.
    if (tabs == 0)
        return;
    // An index past the last tab falls back to the first one, and the parameter is written too so
    // that it agrees with the bar.
    tabbedBar.setCurrentTabIndex (0);
    if (auto* selectedTab = audioProcessor.selectedTabParameter)
        selectedTab->setValueNotifyingHost (selectedTab->convertTo0to1 (0.0f));
}

//==============================================================================
void ZELBasePluginAudioProcessorEditor::showResetConfirmation (juce::Array<juce::AudioProcessorParameter*> parameters)
{
    resetAlert = std::make_unique<juce::AlertWindow> (
        "Confirm Reset", "Are you sure you want to reset all Parameters to their default values?",
        juce::MessageBoxIconType::QuestionIcon, nullptr);
    resetAlert->addButton ("Yes", 1);
    resetAlert->addButton ("No", 0);
    resetAlert->setLookAndFeel (&alertLAF);

    juce::Component::SafePointer<ZELBasePluginAudioProcessorEditor> safe (this);
    // The final false keeps JUCE from deleting the window on dismissal, since resetAlert owns it.
    // The parameter list is captured by value and so outlives this call.
    resetAlert->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safe, parameters] (int result)
                                     {
                                         if (safe != nullptr)
                                             safe->resetAll (result, parameters);
                                     }),
                                 false);
}

// Runs for both answers: only 1 resets anything, but the window is hidden and released either way.
void ZELBasePluginAudioProcessorEditor::resetAll (int result,
                                                  const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    if (result == 1)
    {
        // getDefaultValue is already normalised to 0..1, which is the range setValueNotifyingHost
        // expects.
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        auto& state = audioProcessor.apvts.state;
        // A flag whose key is absent from the state is skipped entirely. Otherwise the stored
        // property and the processor's live flag are set together so that they cannot disagree.
        const auto resetFlag = [&state, this] (const ViewFlags::FlagKey& entry)
        {
            if (! state.hasProperty (entry.key))
                return;
            state.setProperty (entry.key, true, nullptr);
            (audioProcessor.*(entry.flag)) = true;
        };
        for (int section = 0; section < 5; ++section)
            resetFlag (ViewFlags::mainFlags[section]);
        // The five kinds use entries 1 to 5 of extraFlags; entry 0 is left alone.
        for (int kind = 0; kind < 5; ++kind)
            resetFlag (ViewFlags::extraFlags[1 + kind]);
        resetFlag (ViewFlags::editorFlags[1]);

        // The default order comes back whenever it differs, with or without a stored order.
        if (services.currentOrder() != defaultOrder)
        {
            state.setProperty ("dspOrder", dspOrderToVar (defaultOrder), nullptr);
            // The order is announced, so it returns through appliedOrders and takeAppliedOrders
            // then rebuilds the tabs.
            submitOrder (defaultOrder, true);
            sectionOrder = defaultOrder;
            audioProcessor.hasExtraProcessor = false;
        }
    }
    // Deleting the window from inside its own callback is left to the message loop.
    if (resetAlert != nullptr)
    {
        resetAlert->setVisible (false);
        // callAsync takes a std::function, which must be copyable. A shared_ptr capture meets that
        // where a unique_ptr would not, and the window dies with the last copy.
        juce::MessageManager::callAsync ([alert = std::shared_ptr<juce::AlertWindow> (resetAlert.release())] {});
    }
}
