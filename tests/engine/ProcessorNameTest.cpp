/*
 * Checks that CleanProcessorName strips the (R)-style marks, shrinks runs of blanks and cuts off
 * the clock, and that ReplaceUntilGone keeps replacing until its pattern is gone.
 */
#include <gtest/gtest.h>

#include "engine/ProcessorName.h"

namespace kalvo {
namespace {

TEST(CleanProcessorName, RemovesMarksBlanksAndClock) {
    // Lowercase (r), (tm) and (c) go while the mixed-case (Tm) stays, and a clock is cut only at
    // an '@' that follows a blank, so everything from the first " @" on goes, as "A @ B @ C"
    // leaves "A".
    const struct {
        const char* brand;
        const char* clean;
    } cases[] = {
        {"Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz", "Intel Core2 Duo CPU E8400"},
        {"Intel (R) Xeon", "Intel  Xeon"},  // blanks shrink before the marks go
        {"  AMD Athlon(tm) 64 X2 Dual Core Processor 4800+",
         " AMD Athlon 64 X2 Dual Core Processor 4800+"},
        {"Foo(r) Bar(Tm) (c)", "Foo Bar(Tm) "},
        {"No clock@here", "No clock@here"},
        {"A @ B @ C", "A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanProcessorName(QString::fromLatin1(c.brand)).toStdString(), c.clean)
            << c.brand;
    }
}

TEST(ReplaceUntilGone, RepeatsUntilNoOccurrenceIsLeft) {
    // A single replacement would turn the six blanks into three; repeating brings them down to
    // one.
    EXPECT_EQ(ReplaceUntilGone("  ", " ", "a      b").toStdString(), "a b");
    EXPECT_EQ(ReplaceUntilGone("((R)R)", "", "x((R)R)y").toStdString(), "xy");
}

}  // namespace
}  // namespace kalvo
