#pragma once

#include "app/TApplicationForms.h"

#include <QWidget>
#include <map>
#include <typeindex>

// The windows the main window opens: the one the program entry made, when it
// made one (a member of TApplicationForms), else one made here on first use,
// a child of the main window. The program entry hands its windows over after
// the main window is made, so each is looked up when it is needed.
class TalLazyForms
{
  public:
    TalLazyForms(QWidget* parent, TApplicationForms* given) : _m_Parent(parent), _m_Given(given) {}

    // given: where TApplicationForms keeps the program entry's window of
    // that type; none for a window only ever made here.
    template <typename Form> Form* Get(Form* TApplicationForms::*given = nullptr)
    {
        if (Form* form = Existing(given))
            return form;
        auto* form = new Form(_m_Parent);
        _m_Made[typeid(Form)] = form;
        return form;
    }

    // The window as Get finds it, without making one.
    template <typename Form> Form* Existing(Form* TApplicationForms::*given = nullptr) const
    {
        if (given != nullptr && _m_Given != nullptr && _m_Given->*given != nullptr)
            return _m_Given->*given;
        const auto made = _m_Made.find(typeid(Form));
        return made != _m_Made.end() ? static_cast<Form*>(made->second) : nullptr;
    }

  private:
    QWidget* _m_Parent;
    TApplicationForms* _m_Given;
    std::map<std::type_index, QWidget*> _m_Made;
};
