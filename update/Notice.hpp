// The update notice: a modal dialog that announces a newer version, links to
// the download page and, with its remember button, marks the version as
// acknowledged.
#pragma once

#include <string>

#include "update/Update.hpp"

namespace vexal::update {

class Dialog : public DG::ModalDialog,
               public DG::ButtonItemObserver,
               public DG::StaticTextObserver {
  public:
    explicit Dialog(const std::string& version);
    ~Dialog() override;

    // Whether the dialog and every item it binds could be built.
    bool IsComplete() const;

    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void StaticTextClicked(const DG::StaticTextClickEvent& ev) override;

    bool acknowledged;

  private:
    DG::Button dismissButton;
    DG::LeftText linkText;
    DG::Button rememberButton;
    DG::LeftText messageText;
    DG::LeftText hintText;
};

}  // namespace vexal::update
