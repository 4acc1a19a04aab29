#pragma once
// The home page's artist section: round avatars with their names in a strip
// that scrolls sideways.

#include <memory>

#include "app/model/MemberModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

class QivArtistListView : public ui::View {
public:
    static constexpr int kArtistButtonTag = 19999;
    static constexpr double kAvatarStep = 76;
    static constexpr double kAvatarSide = 62;
    // The section's height as the home page lays it.
    static constexpr double kSectionHeight = 138;
    static double heightForCellWithData() { return 150; }

    void initWithFrame(const gfx::Rect& frame) override;

    void loadlCellData(const MemberModelList& artists);
    void onClickHeader(ui::Button& button);

    base::Callback<void(const MemberModelPtr& member)> onClickMemberModelCallBack;

    const std::shared_ptr<ui::ScrollView>& contentScrollView() const { return contentScrollView_; }
    const MemberModelList& artistList() const { return artistList_; }

private:
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> artistTitleLabel_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ScrollView> contentScrollView_;
    MemberModelList artistList_;
    MemberModelPtr memberModel_;
};
