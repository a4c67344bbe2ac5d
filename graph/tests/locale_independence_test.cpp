// Numbers written and read by the cores under a comma-decimal C locale, which Qt sets from a German
// system's: tick labels, result texts and slider values keep their '.', as every file and line does.
#include "engine/tests/comma_locale.h"
#include "engine/values/number_format.h"
#include "graph/sliders/slider.h"
#include "graph/viewport/viewport.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleIndependence, NumbersKeepTheirPointUnderACommaLocale) {
    engine::testing::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
    EXPECT_EQ(engine::formatReal(2.5), "2.5");
    EXPECT_EQ(engine::formatReal(-1.5e-7), "-1.5e-7");
    EXPECT_EQ(engine::formatReal(1.0 / 3.0), "0.333333333333");
    EXPECT_EQ(graph::formatTick(0.5, 0.5), "0.5");
    EXPECT_EQ(graph::formatCoord(1.0 / 3.0), "0.333");
    EXPECT_EQ(graph::formatCoord(-2.0), "-2");
    const auto slider = graph::sliderOf("b=-2.5");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value, -2.5);
}

} // namespace
