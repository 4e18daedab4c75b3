/*
 * Keeps a text label in step with one currency by subscribing Refresh to that currency's change
 * event while enabled. currencyType picks both the event and the string, so it must stay the same
 * between OnEnable and OnDisable, or the removal would look at another event.
 */
#include "framework/ui/CurrencyUpdateUI.h"

#include "data/state/CurrencyManager.h"
#include "engine/ui/Text.h"

using Currency = CfgGameData::E_Currency;

void CurrencyUpdateUI::OnEnable() {
    StateEvent<>* event = CurrencyManager::ChangedEvent(currencyType);
    if (!event) return;
    const auto h = Handler<>::Of(this, &CurrencyUpdateUI::Refresh);
    // Removing first keeps a repeated enable from subscribing twice.
    event->Remove(h);
    event->Add(h);
    // Changes made while disabled were not heard, so the balance is drawn afresh here.
    Refresh();
}

void CurrencyUpdateUI::OnDisable() {
    if (StateEvent<>* event = CurrencyManager::ChangedEvent(currencyType))
        event->Remove(Handler<>::Of(this, &CurrencyUpdateUI::Refresh));
}

void CurrencyUpdateUI::Refresh() {
    auto* label = GetComponent<eng::Text>();
    if (!label) return;
    switch (currencyType) {
        case Currency::Coin:
            label->SetText(CurrencyManager::GetCoinString());
            break;
        case Currency::Ruby:
            label->SetText(CurrencyManager::GetRubyString());
            break;
        case Currency::FishingCan:
            label->SetText(CurrencyManager::GetFishCanString());
            break;
        case Currency::OctopusCoin:
            label->SetText(CurrencyManager::GetOctopusCoinsString());
            break;
        default:
            break;
    }
}
