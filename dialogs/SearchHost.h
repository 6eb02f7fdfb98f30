#pragma once

#include "WindowHost.h"

#include <QString>
#include <optional>

// What the question search asks of the main window whose course tree it walks. The tree's nodes
// are numbered in the tree's order from 1, the root; 0 stands for no node.
class SearchHost : public WindowHost<SearchHost> {
public:
    // The number of the tree's selected node; 0 when no node is selected.
    virtual int SelectedNodeIndex() const = 0;
    // The key of the node with this number; nothing when the tree has no such node.
    virtual std::optional<QString> NodeKeyAt(int index) = 0;
    // The main window and its tree take input again; then the node with this number, if there is
    // one, is selected (no click is raised) and handled as a click on it.
    virtual void GoToNode(int index) = 0;
    // While the search is open the main window takes no input and its function buttons are greyed.
    virtual void GreyForSearch() = 0;
    // The search has closed: the main window, its tree and its function buttons (only Exit while the
    // tree is empty) take input again.
    virtual void SearchClosed() = 0;

protected:
    ~SearchHost() = default;
};
