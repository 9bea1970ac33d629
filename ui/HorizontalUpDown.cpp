// SPDX-License-Identifier: GPL-3.0-or-later
// A small horizontal up-down control.
#include "HorizontalUpDown.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

#include "access/SpokenNotice.h"

HorizontalUpDown::HorizontalUpDown(QWidget* parent) : QWidget(parent)
{
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("UpDownBack"));
    m_back->setArrowType(Qt::LeftArrow);
    m_back->setAutoRepeat(true);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("UpDownForward"));
    m_forward->setArrowType(Qt::RightArrow);
    m_forward->setAutoRepeat(true);
    // Reached with Tab and pressed with Space like any button, and named for a screen reader,
    // since an arrow alone says nothing.
    m_back->setAccessibleName(QStringLiteral("前のヒント"));
    m_forward->setAccessibleName(QStringLiteral("次のヒント"));
    for (QToolButton* button : {m_back, m_forward}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_back);
    layout->addWidget(m_forward);

    connect(m_back, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_forward, &QToolButton::clicked, this, [this] { step(+1); });
    connect(qApp, &QApplication::focusChanged, this, &HorizontalUpDown::describeFocusedArrow);
    m_notice = new SpokenNotice(this);
}

void HorizontalUpDown::setDescription(const QString& text)
{
    const bool changed = text != m_description;
    m_description = text;
    bool arrowHasKeys = false;
    for (QToolButton* arrow : {m_back, m_forward}) {
        arrow->setAccessibleDescription(arrow->hasFocus() ? text : QString());
        arrowHasKeys = arrowHasKeys || arrow->hasFocus();
    }
    // The new text is told while the player is on the arrows; a screen reader does not read a
    // changed description out by itself (Qt 6.4 does not send the new text with the change).
    if (changed && arrowHasKeys)
        m_notice->Say(text);
}

void HorizontalUpDown::describeFocusedArrow(QWidget* from, QWidget* to)
{
    for (QToolButton* arrow : {m_back, m_forward}) {
        if (to != arrow)
            continue;
        const bool fromTheOtherArrow = from == m_back || from == m_forward;
        arrow->setAccessibleDescription(fromTheOtherArrow ? QString() : m_description);
    }
}

void HorizontalUpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void HorizontalUpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    setPosition(m_position);
}

void HorizontalUpDown::step(int delta)
{
    setPosition(m_position + delta);
    emit clicked();
}
