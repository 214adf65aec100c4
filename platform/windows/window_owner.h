#pragma once

// Internal to the window layer: who owns a top-level window. Only the
// layer's .cpp files include this header.

#include <Qt>

class QWidget;

namespace lark {

// The one rule for every top-level window the program opens besides its
// main form (forms, message boxes, the toolkit's dialogs): it belongs to
// the window that opened it, the active form's, else the main form's, as
// long as that one shows. Null for the main form itself, when no such
// window shows, or when the candidate is owned by `window` already.
QWidget* OwnerWindowFor(const QWidget* window);

// Makes `window` transient for its owner before it shows, so the window
// manager keeps it above that window and brings it forward with it. Only
// dialog-type windows carry an owner to the window manager: an owned
// window becomes one, and a window without an owner becomes a plain
// window, never the toolkit's hidden helper window's dialog.
void GiveWindowOwner(QWidget* window);

// The window type `flags` asks for, as an owned (or not owned) window.
Qt::WindowFlags OwnedWindowFlags(Qt::WindowFlags flags, bool owned);

// Sets a top-level window's flags, leaving its place to the layer.
void SetWindowFlags(QWidget* window, Qt::WindowFlags flags);

}  // namespace lark
