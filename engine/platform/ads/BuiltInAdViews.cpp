/*
 * Builds the ad card and the banner as UI objects in code, under one canvas that outlives scene
 * changes. Each view is built when it is shown and destroyed when it is hidden, so its words are
 * asked for afresh each time. The owner drives it with calls for the card, caption, close button
 * and banner, and taps go back through the callback members. Update runs every frame and lays the
 * views out again when the canvas scale or the safe area has changed.
 */
#include "engine/platform/ads/BuiltInAdViews.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

using ui::RectTransform;

constexpr Color CARD_COLOR{0.18f, 0.21f, 0.31f, 1};  // the kit's ink
constexpr Color LABEL_COLOR{0.78f, 0.80f, 0.86f, 1};
constexpr Color HEADLINE_COLOR{1, 1, 1, 1};
constexpr Color CAPTION_COLOR{1, 0.84f, 0.42f, 1};
// This and the mark's colour serve only the plain close button; with the kit's sprites the button
// is tinted white instead.
constexpr Color CLOSE_COLOR{0.92f, 0.93f, 0.95f, 1};
constexpr Color CLOSE_MARK_COLOR{0.08f, 0.10f, 0.16f, 1};
constexpr Color BANNER_COLOR{0.98f, 0.84f, 0.36f, 1};
constexpr Color BANNER_TEXT_COLOR{0.10f, 0.10f, 0.14f, 1};
// Room for the banner's mark as an ad in a language that needs a word for it ("Реклама").
constexpr float BANNER_TAG_WIDTH = 64;

// The object is created with a RectTransform, which is what makes the cast valid. The size is
// added to the span between the anchors: with equal anchors it is the full size, with anchors 0
// and 1 it is the difference from the parent.
RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 size, Vector2 position) {
    auto* rect = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->GetTransform());
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* Stretch(const std::string& name, Transform* parent) {
    return MakeRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Null when the content lacks the sprite; callers test the result and go on with a plainer look.
std::shared_ptr<Sprite> KitSprite(const char* path) {
    return Resources::Load<Sprite>(path);
}

ui::Text* AddText(RectTransform* rect, const std::string& text, int size, Color color, ui::TextAnchor alignment) {
    auto* label = rect->GetGameObject()->AddComponent<ui::Text>();
    label->font = Resources::Load<Font>(BuiltInAdViews::KIT_FONT);
    label->SetText(text);
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// A centred line of text across the card at `y` from its centre; a line too long for a narrow screen shrinks.
ui::Text* CardLine(RectTransform* card, const std::string& name, const std::string& text, int size, Color color,
                   float y) {
    RectTransform* rect = MakeRect(name, card, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-96, size * 1.6f}, {0, y});
    ui::Text* line = AddText(rect, text, size, color, ui::TextAnchor::MiddleCenter);
    line->wrap = false;
    line->overflow = ui::TextOverflow::Shrink;
    // The smallest size may not exceed the wanted one, so text set below 16 keeps its own size as
    // the minimum.
    line->minFontSize = std::min(size, 16);
    return line;
}

// Calling an empty std::function throws, so a callback nobody set is skipped.
void Raise(const std::function<void()>& callback) {
    if (callback) callback();
}

// Does nothing to an object that is already gone, so it can be called at any time.
void Remove(Ref<GameObject>& object) {
    if (GameObject* alive = object.Get()) {
        // Hidden at once (it may be the button whose click is running now), freed at the end of the frame.
        alive->SetActive(false);
        Destroy(alive);
    }
    // The object lives on until the end of the frame, but a test of the reference must already say
    // there is none, so that a new view can be built in the same frame.
    object.Reset();
}

}  // namespace

// The card and the banner are children of the canvas and go with it. Their click listeners hold
// `this`, so they must not outlive the views.
BuiltInAdViews::~BuiltInAdViews() {
    Remove(_canvasObject);
}

// Creates the canvas on first use, and again if it has been destroyed since. Canvas() only looks
// it up.
RectTransform* BuiltInAdViews::EnsureCanvas() {
    if (!_canvasObject) {
        GameObject* object = GameObject::CreateWith<RectTransform>("BuiltInAdNetwork");
        // A scene change while an ad is up must not take the ad away.
        DontDestroyOnLoad(object);
        auto* canvas = object->AddComponent<ui::Canvas>();
        canvas->sortingOrder = SORTING_ORDER;
        canvas->matchWidthOrHeight = 0.5f;
        _canvasObject = object;
    }
    return static_cast<RectTransform*>(_canvasObject->GetTransform());
}

std::string BuiltInAdViews::TextOf(AdText text) const {
    return textOf ? textOf(text) : std::string();
}

// Builds the card from back to front. It starts with an empty caption and a hidden close button;
// the caller sets both right afterwards.
void BuiltInAdViews::ShowCard(bool rewarded) {
    HideCard();
    // The card is the safe area (ApplySafeArea); its backdrop reaches past it to the screen's edges.
    RectTransform* card = Stretch("AdCard", EnsureCanvas());
    // The listener reads onCardClicked at the moment of the tap, so the callback can be set or
    // replaced after the card is built.
    card->GetGameObject()->AddComponent<ui::Button>()->onClick.AddListener([this] { Raise(onCardClicked); });
    _card = card->GetGameObject();
    RectTransform* backdrop = Stretch("Backdrop", card);
    backdrop->GetGameObject()->AddComponent<ui::Image>()->color = CARD_COLOR;
    _backdrop = backdrop->GetGameObject();
    if (auto sprite = KitSprite(BuiltInAdViews::KIT_BACKDROP)) {
        // A vignette over the opaque card: the game never shows through an ad.
        auto* vignette = Stretch("Vignette", backdrop)->GetGameObject()->AddComponent<ui::Image>();
        vignette->sprite = std::move(sprite);
        // Decoration must not catch the taps meant for the card; the logo and the close icon are
        // set the same way.
        vignette->raycastTarget = false;
    }

    RectTransform* label = MakeRect("Label", card, {0, 1}, {0, 1}, {0, 1}, {320, 36}, {24, -16});
    AddText(label, TextOf(AdText::Label), 20, LABEL_COLOR, ui::TextAnchor::UpperLeft);
    // Built even when a logo follows, which then only empties its text.
    ui::Text* headline = CardLine(card, "Headline", TextOf(AdText::Headline), 72, HEADLINE_COLOR, 70);
    if (auto logo = KitSprite(BuiltInAdViews::KIT_LOGO)) {
        // The word mark stands in for the headline's text.
        headline->SetText("");
        RectTransform* mark = MakeRect("Logo", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 158}, {0, 84});
        auto* image = mark->GetGameObject()->AddComponent<ui::Image>();
        image->sprite = std::move(logo);
        image->preserveAspect = true;
        image->raycastTarget = false;
    }
    CardLine(card, "Tagline", TextOf(rewarded ? AdText::RewardedTagline : AdText::InterstitialTagline), 28, LABEL_COLOR,
             -10);
    _caption = CardLine(card, "Caption", "", 26, CAPTION_COLOR, -90);
    // Must match the new caption's empty text, because SetCaption skips a text equal to the
    // remembered one.
    _captionText.clear();

    RectTransform* close =
        MakeRect("Close", card, {1, 1}, {1, 1}, {1, 1}, {CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE}, {-16, -16});
    auto* closeImage = close->GetGameObject()->AddComponent<ui::Image>();
    closeImage->color = CLOSE_COLOR;
    close->GetGameObject()->AddComponent<ui::Button>()->onClick.AddListener([this] { Raise(onCloseClicked); });
    auto face = KitSprite(BuiltInAdViews::KIT_CLOSE);
    auto icon = KitSprite(BuiltInAdViews::KIT_CLOSE_ICON);
    // Both sprites or neither: with one missing, the button stays a plain coloured box with a text
    // mark.
    if (face && icon) {
        closeImage->sprite = std::move(face);
        // The tint multiplies the sprite, so white leaves its own colours as they are.
        closeImage->color = Color::White();
        RectTransform* mark = MakeRect("Mark", close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {36, 36}, {0, 3});
        auto* glyph = mark->GetGameObject()->AddComponent<ui::Image>();
        glyph->sprite = std::move(icon);
        glyph->raycastTarget = false;
    } else {
        // A multiplication sign, the mark of a close button in any language.
        AddText(Stretch("Mark", close), "\xC3\x97", 44, CLOSE_MARK_COLOR, ui::TextAnchor::MiddleCenter);
    }
    // Hidden until SetCloseVisible(true), so an interstitial cannot be closed before its delay is
    // over.
    close->GetGameObject()->SetActive(false);
    _close = close->GetGameObject();
    _appliedScale = 0;
    // Needed here because the new card still has no insets: Update compares only the scale and
    // safe area last applied, and would see no change.
    ApplySafeArea();
}

// Destroying the card takes its children along, so their references are dropped too and later
// calls such as SetCaption do not touch dying objects.
void BuiltInAdViews::HideCard() {
    Remove(_card);
    _backdrop.Reset();
    _close.Reset();
    _caption.Reset();
    _captionText.clear();
}

void BuiltInAdViews::SetCaption(const std::string& text) {
    if (text == _captionText) return;
    _captionText = text;
    if (_caption) _caption->SetText(text);
}

// Called every frame while a card is up, so it touches the object only when the state really
// changes.
void BuiltInAdViews::SetCloseVisible(bool visible) {
    if (_close && _close->ActiveSelf() != visible) _close->SetActive(visible);
}

// A banner already up is kept as it is, with the words it was built with. Hiding destroys it, and
// the next show asks for the words again.
void BuiltInAdViews::SetBannerVisible(bool visible) {
    if (!visible) {
        Remove(_banner);
        return;
    }
    if (_banner) return;
    _banner = BuildBanner(EnsureCanvas())->GetGameObject();
    _appliedScale = 0;
    ApplySafeArea();
}

// Catches a resized or turned screen while an ad is up; with nothing shown it stops early. The
// scale is worked out as in ApplySafeArea, or the comparison would fail every frame.
void BuiltInAdViews::Update() {
    ui::Canvas* canvas = Canvas();
    if (!canvas || (!_card && !_banner)) return;
    const Renderer* renderer = Engine::Current().FindExtension<Renderer>();
    const float scale = renderer ? canvas->ScaleFactorFor(renderer->ScreenSize()) : canvas->CurrentScaleFactor();
    if (scale != _appliedScale || Device::SafeArea() != _appliedInsets) ApplySafeArea();
}

// Fits the card to the safe area. The insets are divided by the scale to turn screen pixels into
// canvas units. With left 60, bottom 40, no others and scale 2, they become 30 and 20: the card
// shrinks by 30 by 20 and its centre moves 15 right and 10 up.
void BuiltInAdViews::ApplySafeArea() {
    ui::Canvas* canvas = Canvas();
    if (!canvas) return;
    // The scale the canvas takes for this screen at its next layout, so the first frame drawn is already right.
    const Renderer* renderer = Engine::Current().FindExtension<Renderer>();
    float scale = renderer ? canvas->ScaleFactorFor(renderer->ScreenSize()) : canvas->CurrentScaleFactor();
    // Stored before the fallback to 1 below, so Update compares like with like; otherwise a scale
    // of 0 would cause a new layout every frame.
    _appliedScale = scale;
    _appliedInsets = Device::SafeArea();
    if (scale <= 0) scale = 1;
    const float left = _appliedInsets.left / scale, right = _appliedInsets.right / scale;
    const float top = _appliedInsets.top / scale, bottom = _appliedInsets.bottom / scale;
    const Vector2 inset{left + right, top + bottom};
    const Vector2 shift{(left - right) / 2, (bottom - top) / 2};
    if (RectTransform* card = Card()) {
        card->SetSizeDelta(inset * -1);
        card->SetAnchoredPosition(shift);
    }
    // The backdrop is a child of the card, so growing it by the same inset and shifting it back
    // undoes the card's change exactly.
    if (_backdrop) {
        auto* backdrop = static_cast<RectTransform*>(_backdrop->GetTransform());
        backdrop->SetSizeDelta(inset);
        backdrop->SetAnchoredPosition(shift * -1);
    }
    // Centred in the safe area's width, on its bottom edge: above the system bar.
    if (RectTransform* banner = Banner()) banner->SetAnchoredPosition({shift.x, bottom});
}

// The position set here is provisional: SetBannerVisible calls ApplySafeArea right after, which
// lifts the banner above the bottom inset.
RectTransform* BuiltInAdViews::BuildBanner(RectTransform* root) {
    RectTransform* banner =
        MakeRect("AdBanner", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {BANNER_WIDTH, BANNER_HEIGHT}, {0, 0});
    banner->GetGameObject()->AddComponent<ui::Image>()->color = BANNER_COLOR;
    banner->GetGameObject()->AddComponent<ui::Button>()->onClick.AddListener([this] { Raise(onBannerClicked); });
    RectTransform* tag = MakeRect("Tag", banner, {0, 0}, {0, 1}, {0, 0.5f}, {BANNER_TAG_WIDTH, 0}, {6, 0});
    ui::Text* mark = AddText(tag, TextOf(AdText::BannerTag), 16, BANNER_TEXT_COLOR, ui::TextAnchor::MiddleLeft);
    mark->wrap = false;
    mark->overflow = ui::TextOverflow::Shrink;
    mark->minFontSize = 12;
    // Fills what the tag leaves free. The tag runs from 6 to 70; the line is 80 narrower than the
    // banner and moved 32 right, so it starts at 72 and ends 8 before the right edge.
    RectTransform* line = MakeRect("Line", banner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-(BANNER_TAG_WIDTH + 16), 0},
                                   {BANNER_TAG_WIDTH / 2, 0});
    ui::Text* words = AddText(line, TextOf(AdText::BannerLine), 18, BANNER_TEXT_COLOR, ui::TextAnchor::MiddleCenter);
    words->wrap = false;
    // A longer line in another language shrinks into the strip rather than running out of it.
    words->overflow = ui::TextOverflow::Shrink;
    words->minFontSize = 12;
    return banner;
}

RectTransform* BuiltInAdViews::Card() const {
    return _card ? static_cast<RectTransform*>(_card->GetTransform()) : nullptr;
}

// Null while the button is hidden, not only when there is no card, so a result means the player
// can see the button.
RectTransform* BuiltInAdViews::CloseButton() const {
    return _close && _close->ActiveInHierarchy() ? static_cast<RectTransform*>(_close->GetTransform()) : nullptr;
}

RectTransform* BuiltInAdViews::Banner() const {
    return _banner ? static_cast<RectTransform*>(_banner->GetTransform()) : nullptr;
}

// Null until something has been shown for the first time; callers must test for it.
ui::Canvas* BuiltInAdViews::Canvas() const {
    return _canvasObject ? _canvasObject->GetComponent<ui::Canvas>() : nullptr;
}

}  // namespace engine
