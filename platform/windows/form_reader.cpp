/*
 * Reads a parsed form description into a root component and the tree of components it declares.
 * Read marks the root as loading, then Fill recursively applies each object's properties and
 * creates its children through registry factories, with root as owner, placing each under its
 * container. Property setters reach back through Reference and Handler; component references are
 * queued and resolved only after the whole tree exists. Loaded is called last, on every component
 * in creation order. Each failure is thrown as EFormResourceError, prefixed with the resource name
 * and the line number.
 */
#include "platform/windows/form_reader.h"

#include "platform/windows/built_in_forms.h"
#include "platform/windows/component.h"

namespace lark {
namespace {

class Reader : public TFormReader {
 public:
  Reader(TComponent* root, const std::string& resource) : root_(root), resource_(resource) {}

  TComponent* Root() const override { return root_; }

  void Reference(const std::string& name, std::function<void(TComponent*)> apply) override {
    // The reference is only queued, so a component declared further down the resource can still be
    // named; line_ records where the reference came from, for any later error.
    fixups_.push_back({name, line_, std::move(apply)});
  }

  std::any Handler(const std::string& name) override {
    std::any handler = form_registry::MakeHandler(name, root_);
    // An empty std::any from the registry means no handler of that name exists.
    if (!handler.has_value()) Fail(line_, "handler " + name + " not found");
    return handler;
  }

  void Apply(TObject* target, const std::vector<TPropAssignment>& assignments) override {
    for (const TPropAssignment& a : assignments) {
      // Setting line_ here makes Reference and Handler calls made inside the setter report this
      // assignment's line.
      line_ = a.line;
      form_registry::TBoundSetter setter = form_registry::ResolveProperty(a.name, target);
      if (!setter) Fail(a.line, "property " + a.name + " not found");
      try {
        setter(a.value, *this);
      } catch (const EFormResourceError& error) {
        // Errors raised by setters get the place they belong to.
        if (std::string(error.what()).rfind(resource_ + "(", 0) == 0) throw;
        Fail(a.line, a.name + ": " + error.what());
      }
    }
  }

  void Read(const TFormObject& description) {
    root_->BeginLoading();
    // loaded_ lists the root first, then each child depth-first in creation order; Loaded follows
    // this order.
    loaded_.push_back(root_);
    if (!description.name.empty()) root_->SetName(description.name);
    Fill(root_, description);
    // Fixups run only after Fill, when every named component exists.
    for (const Fixup& fixup : fixups_) {
      line_ = fixup.line;
      // The root is matched by its own name, ignoring case; all other components are found through
      // the root's FindComponent.
      TComponent* target = SameName(root_->Name(), fixup.name) ? root_ : root_->FindComponent(fixup.name);
      if (!target) Fail(fixup.line, "component " + fixup.name + " not found");
      fixup.apply(target);
    }
    for (TComponent* component : loaded_) component->Loaded();
  }

 private:
  struct Fixup {
    std::string name;
    int line;
    std::function<void(TComponent*)> apply;
  };

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EFormResourceError(resource_ + "(" + std::to_string(line) + "): " + what);
  }

  // Compares character by character, ignoring ASCII case, so "Form1" matches "FORM1", while names
  // of different lengths never match.
  static bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }

  void Fill(TComponent* component, const TFormObject& description) {
    // A container's properties (its size above all) are in place before its
    // children arrive, so their anchors measure against the right size.
    Apply(component, description.properties);
    for (const TFormObject& child : description.children) {
      const form_registry::TFactory* factory = form_registry::FindClass(child.className);
      if (!factory) Fail(child.line, "class " + child.className + " not found");
      // Every created component is owned by root, not by its container; the container link comes
      // from PlaceChild.
      TComponent* created = (*factory)(root_);
      created->BeginLoading();
      loaded_.push_back(created);
      // line_ must point at the child before its name and properties are applied.
      line_ = child.line;
      try {
        created->SetName(child.name);
      } catch (const Exception& error) {
        Fail(child.line, error.what());
      }
      form_registry::PlaceChild(created, component);
      Fill(created, child);
    }
  }

  TComponent* root_;
  const std::string& resource_;
  std::vector<Fixup> fixups_;
  std::vector<TComponent*> loaded_;
  int line_ = 0;
};

}  // namespace

// Classes are registered before reading, so FindClass can find them.
void ReadFormResource(TComponent* root, std::string_view text, const std::string& resourceName) {
  form_registry::RegisterWindowClasses();
  TFormObject description = ParseFormResource(text, resourceName);
  Reader(root, resourceName).Read(description);
}

void LoadFormResource(TComponent* root, const std::string& name) {
  const std::optional<std::string_view> builtIn = BuiltInFormResource(name);
  if (!builtIn) throw EFormResourceError("Resource " + name + " not found");
  // The ".lfm" suffix appears in every error prefix, as in "Main.lfm(12): ...".
  ReadFormResource(root, *builtIn, name + ".lfm");
}

}  // namespace lark
