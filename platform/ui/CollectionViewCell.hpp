#pragma once
// One item of a collection view: a content view for the item's subviews,
// optional background views, and the selected and highlighted states.

#include <memory>
#include <string>

#include "platform/ui/Passkey.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class CollectionView;

class CollectionViewCell : public View {
public:
    CollectionViewCell();
    ~CollectionViewCell() override;

    void initWithFrame(const gfx::Rect& frame) override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    // Shown while selected or highlighted.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // Before a dequeue hands the cell out again.
    virtual void prepareForReuse();

    void setReuseIdentifier(const std::string& identifier, Passkey<CollectionView>) { reuseIdentifier_ = identifier; }

protected:
    void layoutSubviews() override;

private:
    void updateSelectedBackground();

    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
