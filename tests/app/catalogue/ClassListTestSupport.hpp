#pragma once
// Driving the goods lists by class as a finger would.

#include <gtest/gtest.h>

#include "app/catalogue/QivGoodsClassListController.hpp"
#include "app/catalogue/SelectedClassView.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/testing/Driver.hpp"

namespace kovi::testing {

// Opens the tag sheet from the class button and taps a tag in it.
inline void tapTag(QivGoodsClassListController& list, int tag) {
    // The spinner of a page still loading covers the screen.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !ui::ProgressHUD::HUDForView(list.view()); }, 10));
    ASSERT_TRUE(ui::testing::tap(*list.selectBtn));
    base::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(list.selectItemView->isHidden());
    ASSERT_TRUE(ui::testing::tap(*list.selectItemView->buttonWithTag(tag)));
    EXPECT_TRUE(list.selectItemView->isHidden());
}

}  // namespace kovi::testing
