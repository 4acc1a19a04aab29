#pragma once
// A row of the new followers: the follower's avatar, name, city and career,
// and two buttons, "关注" to follow back (hidden when the member already
// follows them) and "忽略".

#include <any>
#include <memory>
#include <string>

#include "app/widgets/MemberCell.hpp"

class NewFollowerView : public MemberCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // A SnsFriendModelPtr or a MemberModelPtr; anything else gives empty texts.
    void refleshData(const std::any& record, double cellwidth, double cellheight, int type);

    std::shared_ptr<CusButton> ignoreBt;
};
