#pragma once
// TjaxoTreeModel: the touch list model over a tree of TmyNode: one row per
// visible node (nodes reached through expanded nodes), tap to open or close
// a branch (one open branch at a time with SingleExpand), Left and Right
// keys to close, go up, open or go down, and scrolling that keeps the top
// row where it was unless an opened branch needs the room.
#include <vector>

#include "touch/jaxo_list_model.h"
#include "touch/node_list.h"

class TjaxoTreeModel : public TjaxoListModel {
public:
    TjaxoTreeModel();
    ~TjaxoTreeModel() override;

    TmyNodeList& GetNodes() { return FRoot; }
    void CollapseAll() { FRoot.CollapseAll(); }
    // Nullptr outside the visible rows.
    TmyNode* GetNode(int Row);
    int GetVisibleNodeCount();
    // The row of a visible node, else -1.
    int RowOfNode(const TmyNode* Node);
    TmyNode* GetSelectedNode();
    // OnGetData when set, else the row's node Data.
    void* GetItemData(int Index) override;

    // Rebuilds the visible rows; ItemIndex -1, TopIndex 0.
    void RebuildVisibleNodes();
    void ExpandSelected(bool Toggle, bool Value);
    // An invisible node is ignored.
    void GotoNode(TmyNode* Node, bool Expand);
    void SetSelectedNode(TmyNode* Node);

    void MouseDown(int X, int Y, TlistModifiers Mods) override;
    void MouseUp(int X, int Y, TlistModifiers Mods) override;
    void KeyDown(int Key, TlistModifiers Mods) override;

    bool ExpandOnMouseUp = false;
    bool NoExpand = false;

private:
    // Rebuilds when a node of the tree was destroyed since the last rebuild.
    void CheckNodes();
    void TapToggle(int X, int Y, TlistModifiers Mods, bool Up);

    TmyNodeList FRoot;
    std::vector<TmyNode*> FVisible;
    int FDestroyedSeen = 0;
};
