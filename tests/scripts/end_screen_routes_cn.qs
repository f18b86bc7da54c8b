# The end screen in Chinese on each route, before and during the climb: the score, the best result, the
# board with its rows inside the panel and the player's row (你) held above the stream of rivals.
ad-sim fill 0
start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-state /end/isRank false
expect-text ScrollView/Viewport/Content/Player/NameText 你
wait 0.5
screenshot end_cn_route1.png
click BackBut
wait 1.5
expect-state /end/isRank true
screenshot end_cn_route1_climb.png
wait 6
expect-state /screens ["GamUI","StartUI"]

set-pref Level2 1
set-pref NowLevel 2
start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-state /run/route 2
expect-state /end/isRank false
wait 0.5
screenshot end_cn_route2.png
click BackBut
wait 1.5
expect-state /end/isRank true
screenshot end_cn_route2_climb.png
wait 4
screenshot end_cn_route2_after.png
