/*
 * Runs a staged switch-on as a coroutine, begun by awake() when OnAWAKE is set or by
 * Manuallights() on request. Each wait counts from the previous step, not from the beginning.
 */
#include "sinking/EnableTimer.h"

#include "engine/world/fields.h"

namespace valdora {

void EnableTimer::describe(engine::Fields& f) {
    f.field("enablesomething1", enablesomething1);
    f.field("enablesomething2", enablesomething2);
    f.field("enablesomething3", enablesomething3);
    f.field("enablesomething4", enablesomething4);
    f.field("Disableomething", Disableomething);
    f.field("DisableZone", DisableZone);
    f.field("OnAWAKE", OnAWAKE);
    f.field("timerEN1", timerEN1);
    f.field("timerEN2", timerEN2);
    f.field("timerEN3", timerEN3);
    f.field("timerEN4", timerEN4);
    f.handler("Manuallights", [this] { Manuallights(); });
}

void EnableTimer::awake() {
    if (OnAWAKE) startSequence(Timer());
}

void EnableTimer::Manuallights() { startSequence(Timer()); }

engine::Sequence EnableTimer::Timer() {
    // With intervals 1, 2, 3 and 4 the objects come on at 1, 3, 6 and 10 s, and the final step
    // falls at 14 s.
    co_await wait(timerEN1);
    setActive(enablesomething1, true);
    co_await wait(timerEN2);
    setActive(enablesomething2, true);
    co_await wait(timerEN3);
    setActive(enablesomething3, true);
    co_await wait(timerEN4);
    setActive(enablesomething4, true);
    // There is no fifth interval: the last one is waited twice.
    co_await wait(timerEN4);
    // Tested only after all the waits, so the flag can still be changed during a run.
    if (DisableZone) setActive(Disableomething, false);
}

}  // namespace valdora
