#pragma once

#include <QImage>
#include <QString>

#include <vector>

// What the player is asked to choose among: pictures, each with a line saying
// what it is, or, where no item has a picture, lines of text alone.
struct Choice
{
    struct Item
    {
        QString text;
        QImage picture; // null: the item is its text alone
    };

    QString title;
    QString question;
    std::vector<Item> items;

    bool withPictures() const
    {
        for (const Item& item : items)
            if (!item.picture.isNull())
                return true;
        return false;
    }
};
