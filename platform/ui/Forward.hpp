#pragma once
// Names of the ui classes, for headers that only pass them around.

#include <memory>

namespace ui {

class Responder;
class View;
class Window;
class Layer;
class Label;
class Control;
class Button;
class ImageView;
class TextField;
class TextView;
class Switch;
class PageControl;
class ActivityIndicator;
class ProgressView;
class SegmentedControl;
class GestureRecognizer;
class TapGestureRecognizer;
class LongPressGestureRecognizer;
class Animation;
class PropertyAnimation;
class BasicAnimation;
class KeyframeAnimation;
class Transition;
class AnimationDelegate;
class TextFieldDelegate;
class TextViewDelegate;
class ViewController;
struct Touch;

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
