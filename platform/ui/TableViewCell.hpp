#pragma once
// One row of a table: a content view for the row's own subviews, the
// labels and image of the built-in styles, an accessory at the right,
// selection and editing looks, and a separator line along its bottom.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
// Insert and delete together give the multi-select circles of editing mode.
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2, InsertDelete = 3 };

class TableViewCell : public View {
public:
    static constexpr double kSeparatorHeight = 0.5;

    TableViewCell();
    ~TableViewCell() override;

    // A default-style cell without reuse identifier, 320 x 44.
    void initWithFrame(const gfx::Rect& frame) override;
    virtual void initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Subviews of a row go here, so that editing and accessories can move them.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // The built-in labels and image, made on first use; no detail label in
    // the default style.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    // Absent shows a grey fill when selected, unless the selection style is none.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Takes the accessory's place when set.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<View>& view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // Set by the table: what the editing control at the left shows.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    // The red delete button of a swipe, or null while it is not shown.
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }

    const gfx::EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset);
    const gfx::EdgeInsets& layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const gfx::EdgeInsets& margins) { layoutMargins_ = margins; }

    // Before a dequeue hands the cell out again.
    virtual void prepareForReuse();

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

    // The table's bookkeeping.
    void setShowsSeparator(bool shows, const gfx::Color& color, Passkey<TableView>);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete, Passkey<TableView>);
    void hideDeleteConfirmation(Passkey<TableView>);

protected:
    void layoutSubviews() override;

private:
    double accessoryWidth() const;
    double editingControlWidth() const;
    void layoutBuiltInViews(const gfx::Rect& content);

    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<Button> deleteButton_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
    gfx::EdgeInsets layoutMargins_{8, 8, 8, 8};
    gfx::Color separatorColor_ = gfx::Color::fromRGB(200, 199, 204);
    bool showsSeparator_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

}  // namespace ui
