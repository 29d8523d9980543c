#pragma once
// TjaxoTreeView: the touch list over a tree of TmyNode (model:
// touch/jaxo_tree_model.h): one row per visible node, painted by the owner
// (OnPaintItem), as a rule from GetNode(Row) or the node's Data.
#include "touch/jaxo_tree_model.h"
#include "ui/touch_lists/jaxo_list_box.h"

class TjaxoTreeView : public TcustomJaxoListBox {
public:
    explicit TjaxoTreeView(QWidget* Parent = nullptr)
        : TcustomJaxoListBox(Parent, std::make_unique<TjaxoTreeModel>()) {}

    TjaxoTreeModel& Tree() { return static_cast<TjaxoTreeModel&>(Model()); }
    TmyNodeList& GetNodes() { return Tree().GetNodes(); }
    TmyNode* GetNode(int Row) { return Tree().GetNode(Row); }
    int GetVisibleNodeCount() { return Tree().GetVisibleNodeCount(); }
    TmyNode* GetSelectedNode() { return Tree().GetSelectedNode(); }
    void SetSelectedNode(TmyNode* Node) { Tree().SetSelectedNode(Node); }
    void GotoNode(TmyNode* Node, bool Expand) { Tree().GotoNode(Node, Expand); }
    void CollapseAll() { Tree().CollapseAll(); }
    void ExpandSelected(bool Toggle, bool Value) { Tree().ExpandSelected(Toggle, Value); }
};
