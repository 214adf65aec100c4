// THTMLViewer as form resources name it and its published surface.
#include "viewer/viewer_form_class.h"

#include "viewer/html_viewer.h"
#include "platform/windows/form_registry.h"

namespace lark {

namespace {

using namespace form_registry;
using V = THTMLViewer;

// Registers a property whose integer value goes through the given setter, so any side effect of
// that setter runs while the form is read.
void Int(const std::string& name, void (V::*set)(int)) {
  Property<V>(name, [set](V& v, const TFormValue& value) { (v.*set)(value.AsInt()); });
}
// Unlike Int, the integer is written straight into the field and no setter is called.
void IntMember(const std::string& name, int V::*member) {
  Property<V>(name, [member](V& v, const TFormValue& value) { v.*member = value.AsInt(); });
}
// The form value is turned into a TColor by ColorOf before the setter gets it.
void Colour(const std::string& name, void (V::*set)(TColor)) {
  Property<V>(name, [set](V& v, const TFormValue& value) { (v.*set)(ColorOf(value)); });
}
void Margin(const std::string& name, double V::*member) {
  Property<V>(name, [member](V& v, const TFormValue& value) {
    // A Float value keeps its fraction and any other kind is read as an integer: 0.75 stays 0.75,
    // while 2 becomes 2.0.
    v.*member = value.kind == TFormValue::Kind::Float ? value.number : value.AsInt();
  });
}
// One of the events the viewer shares with the frame browser.
template <typename Event>
void SharedEvent(const std::string& name, Event THTMLViewerEvents::*member) {
  // The member pointer names a field of THTMLViewerEvents, not of the viewer, and EventProperty<V,
  // Event> binds it for viewers.
  EventProperty<V, Event>(name, member);
}
// An event given through a setter (copied into the document at once).
template <typename Event>
void EventSetter(const std::string& name, void (V::*set)(Event)) {
  // The first lambda limits the property to objects that are a THTMLViewer or derive from one.
  RegisterProperty(
      name, [](TObject* o) { return dynamic_cast<V*>(o) != nullptr; },
      [name, set](TObject* o, const TFormValue& value, TFormReader& reader) {
        // The identifier in the form is looked up among the reader's handlers and comes back
        // type-erased.
        std::any handler = reader.Handler(value.AsIdent());
        // The pointer form of any_cast gives null unless the stored type is exactly Event, so a
        // handler of another signature is caught here.
        const Event* event = std::any_cast<Event>(&handler);
        // A mismatched handler stops the read with an error that names both the handler and the
        // property.
        if (!event) throw EFormResourceError("handler " + value.AsIdent() + " does not fit " + name);
        (dynamic_cast<V*>(o)->*set)(*event);
      });
}

// Each published property is registered with the conversion its value needs: plain setters, direct
// fields, colours, enum names or flag sets.
void Properties() {
  Property<V>("ViewImages", [](V& v, const TFormValue& value) { v.SetViewImages(value.AsBool()); });
  Colour("DefBackground", &V::SetDefBackground);
  Property<V>("BorderStyle", [](V& v, const TFormValue& value) {
    v.SetBorderStyle(EnumOf<THTMLBorderStyle>(value, {{"htFocused", THTMLBorderStyle::htFocused},
                                                      {"htNone", THTMLBorderStyle::htNone},
                                                      {"htSingle", THTMLBorderStyle::htSingle}}));
  });
  Int("HistoryMaxCount", &V::SetHistoryMaxCount);
  // DefFontName is assigned directly, while the pre-font name below goes through its setter.
  Property<V>("DefFontName", [](V& v, const TFormValue& value) { v.DefFontName = value.AsString(); });
  Property<V>("DefPreFontName", [](V& v, const TFormValue& value) { v.SetDefPreFontName(value.AsString()); });
  Int("DefFontSize", &V::SetDefFontSize);
  // DefFontColor is a field written directly, whereas the other colours go through Colour and
  // their setters.
  Property<V>("DefFontColor", [](V& v, const TFormValue& value) { v.DefFontColor = ColorOf(value); });
  Colour("DefHotSpotColor", &V::SetDefHotSpotColor);
  Colour("DefVisitedLinkColor", &V::SetDefVisitedLinkColor);
  Colour("DefOverLinkColor", &V::SetDefOverLinkColor);
  Int("VisitedMaxCount", &V::SetVisitedMaxCount);
  Int("ImageCacheCount", &V::SetImageCacheCount);
  Property<V>("NoSelect", [](V& v, const TFormValue& value) { v.SetNoSelect(value.AsBool()); });
  Property<V>("ScrollBars", [](V& v, const TFormValue& value) {
    v.SetScrollBarsStyle(EnumOf<TScrollStyle>(value, {{"ssNone", TScrollStyle::ssNone},
                                                      {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                      {"ssVertical", TScrollStyle::ssVertical},
                                                      {"ssBoth", TScrollStyle::ssBoth}}));
  });
  // CharSet and the two screen margins are plain int fields, so IntMember is used for them.
  IntMember("CharSet", &V::CharSet);
  IntMember("MarginHeight", &V::MarginHeight);
  IntMember("MarginWidth", &V::MarginWidth);
  Property<V>("ServerRoot", [](V& v, const TFormValue& value) { v.SetServerRoot(value.AsString()); });
  Margin("PrintMarginLeft", &V::PrintMarginLeft);
  Margin("PrintMarginRight", &V::PrintMarginRight);
  Margin("PrintMarginTop", &V::PrintMarginTop);
  Margin("PrintMarginBottom", &V::PrintMarginBottom);
  // The identifiers in the form's set are mapped through this table into the viewer's option
  // flags.
  Property<V>("htOptions", [](V& v, const TFormValue& value) {
    v.SethtOptions(SetOf(value, {{"htOverLinksActive", htOverLinksActive},
                                 {"htNoLinkUnderline", htNoLinkUnderline},
                                 {"htPrintTableBackground", htPrintTableBackground},
                                 {"htPrintMonochromeBlack", htPrintMonochromeBlack},
                                 {"htShowDummyCaret", htShowDummyCaret},
                                 {"htShowVScroll", htShowVScroll}}));
  });
}

// Events are bound in three ways: members of the viewer itself, members it shares with the frame
// browser through THTMLViewerEvents, and handlers that are handed over through a setter.
void Events() {
  EventProperty<V>("OnHotSpotCovered", &V::OnHotSpotCovered);
  EventProperty<V>("OnHotSpotClick", &V::OnHotSpotClick);
  SharedEvent("OnImageClick", &THTMLViewerEvents::OnImageClick);
  SharedEvent("OnImageOver", &THTMLViewerEvents::OnImageOver);
  SharedEvent("OnRightClick", &THTMLViewerEvents::OnRightClick);
  SharedEvent("OnMouseDouble", &THTMLViewerEvents::OnMouseDouble);
  EventProperty<V>("OnHistoryChange", &V::OnHistoryChange);
  EventProperty<V>("OnProcessing", &V::OnProcessing);
  SharedEvent("OnParseBegin", &THTMLViewerEvents::OnParseBegin);
  SharedEvent("OnSoundRequest", &THTMLViewerEvents::OnSoundRequest);
  SharedEvent("OnMeta", &THTMLViewerEvents::OnMeta);
  EventProperty<V>("OnMetaRefresh", &V::OnMetaRefresh);
  SharedEvent("OnInclude", &THTMLViewerEvents::OnInclude);
  EventProperty<V>("OnhtStreamRequest", &V::OnhtStreamRequest);
  SharedEvent("OnPrintHeader", &THTMLViewerEvents::OnPrintHeader);
  SharedEvent("OnPrintFooter", &THTMLViewerEvents::OnPrintFooter);
  EventSetter("OnFormSubmit", &V::SetOnFormSubmit);
  EventSetter("OnImageRequest", &V::SetOnImageRequest);
  EventSetter("OnBitmapRequest", &V::SetOnBitmapRequest);
  EventSetter("OnScript", &V::SetOnScript);
  EventSetter("OnObjectClick", &V::SetOnObjectClick);
  EventSetter("OnPanelCreate", &V::SetOnPanelCreate);
  EventSetter("OnPanelDestroy", &V::SetOnPanelDestroy);
  EventSetter("OnPanelPrint", &V::SetOnPanelPrint);
  EventSetter("OnDragDrop", &V::SetOnDragDrop);
  EventSetter("OnDragOver", &V::SetOnDragOver);
}

}  // namespace

void RegisterViewerClass() {
  // The static flag makes every call after the first return at once, so each name is registered a
  // single time.
  static bool done = false;
  if (done) return;
  // The flag is set before anything is registered, so a call made again during registration
  // returns at once.
  done = true;
  // After the layer's own, so that a property of the same name is ours for
  // the viewer.
  RegisterWindowClasses();
  // The class name is registered first, then its properties and events.
  Class<V>("THTMLViewer");
  Properties();
  Events();
}

}  // namespace lark
