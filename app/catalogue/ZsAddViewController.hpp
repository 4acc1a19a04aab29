#pragma once
// A member's exhibition series, "展览": the member's current and past
// exhibitions as two tabs. Member pages open it with `intoHome` 1 and the
// member's id; it leaves the root tab bar as it finds it.

#include <cstdint>

#include "app/catalogue/QivExhibitionPager.hpp"

class ZsAddViewController : public QivExhibitionPager {
public:
    std::int32_t member_id = 0;

protected:
    std::shared_ptr<ui::ViewController> makePage(std::size_t index) override;
    bool hidesRootTabBar() const override { return false; }
};
