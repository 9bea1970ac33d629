// SPDX-License-Identifier: GPL-3.0-or-later
// The 22 hints of the hint pane.
#include "HintTexts.h"

#include <array>

#include "GameRules.h"

// Looks a hint up by its 1-based position in a table that is built on the first call and kept for
// later ones. A position outside the table gives an empty string, so a caller can pass one without
// checking it first. The order of the table is part of the contract, because the interest rate is
// filled in by position.
QString HintText(int position)
{
    // An extra entry would not compile, but a missing one would leave an empty hint at the end, so
    // change HintCount together with the list.
    static const std::array<QString, HintCount> hints = {
        QStringLiteral("2101年までにすべての会社を買収できれば、ゲームクリアです。2001年から資金 5000万で始まります。"),
        QStringLiteral("資金がマイナスになるか、2101年を過ぎるとゲームオーバーです。「最初から」を選ぶと、もう一度プレイできます。"),
        QStringLiteral("「最初から」はゲームを最初からやり直せます。"),
        QStringLiteral("「効果音」でゲームの効果音を鳴らします。"),
        QStringLiteral("「音楽」でゲームの音楽を鳴らします。"),
        QStringLiteral("「終了」はゲームを終了します。"),
        QStringLiteral("「スピード」でゲームのスピードを選べます。ゲーム中いつでも変更できます。"),
        QStringLiteral("「選択」で会社を一度に選択できます。いろいろな選択が可能です。"),
        QStringLiteral("「買収」は選択した会社の内、自社でない会社を評価額で買収します。該当するすべての会社を買う資金が足りない場合は、買収しません。"),
        QStringLiteral("「売却」は選択した会社の内、自社を評価額の半額で売却します。"),
        QStringLiteral("「資金投入」は選択した会社の内、自社に評価額の1/10の資金を投入します。調子が 1上昇します。該当するすべての会社の投入資金が足りない場合は、資金投入しません。"),
        QStringLiteral("「ヒント表示」で今見ているヒントの表示・非表示を切り替えられます。"),
        QStringLiteral("「調子」はその会社の現在の調子を表します。 -5～ 5の範囲で変動します。調子がプラスだと、収入がプラスになり会社の評価額も上がりやすくなります。調子がマイナスだと、収入がマイナスになり会社の評価額も下がりやすくなります。"),
        QStringLiteral("資金には年 %1％の利子がつきます。実際は毎月その1/12で計算され、加算されます。"),
        QStringLiteral("ゲームのヒント。このゲームでは「調子」の概念が重要です。常に良い調子を保つようにしましょう。"),
        QStringLiteral("ゲームのヒント。会社を買うなら、調子の悪い会社より、良い会社の方がお得です。"),
        QStringLiteral("ゲームのヒント。何もしなくても利子でお金が増えていきますが、当てにしない方がいいでしょう。微々たるものです。"),
        QStringLiteral("ゲームのヒント。資金投入を行うなら、一気に上昇させた方が効果がでやすいです。"),
        QStringLiteral("ゲームのヒント。調子の悪い会社は、足を引っ張るだけです。資金投入して立て直すか、売却しましょう。"),
        QStringLiteral("ゲームのヒント。冷静に何かしたい時は、ゲームスピードを停止して行うといいでしょう。"),
        QStringLiteral("ゲームのヒント。「調子」は、良いとさらに良くなりやすく、悪いとさらに悪くなりやすいです。"),
        QStringLiteral("このゲームはフィクションです。"),
    };
    if (position < 1 || position > HintCount)
        return {};
    // Position 1 is entry 0 and position 22 is entry 21.
    const QString& text = hints[static_cast<std::size_t>(position - 1)];
    // Hint 14 quotes the yearly interest in fixed notation with two decimals.
    if (position == 14)
        return text.arg(AnnualCreditPercent, 0, 'f', 2);
    return text;
}
