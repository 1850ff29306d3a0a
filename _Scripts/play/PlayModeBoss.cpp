// PlayMode: the start and end of a boss fight, with its bar and music.
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"

void PlayMode::StartBoss(Enemy& newBoss) {
    boss = &newBoss;
    Game* g = hub();
    prevMusic = g ? g->musicNum : 0;
    if (newBoss.isEvilZelmo) {
        // The evil double restores the music itself after its cut-scene.
        newBoss.prevMusic = prevMusic;
    } else if (bc) {
        bc->SetBossBar(true);
        bc->SetBossColor(newBoss.bossColor);
        bc->UpdateBossBar(newBoss.health);
    }
    if (newBoss.bossMusic >= 0 && g) g->BossMusic(newBoss.bossMusic, 1);
}

void PlayMode::EndBoss() {
    Enemy* current = dynamic_cast<Enemy*>(boss.get());
    Game* g = hub();
    if (current && current->isEvilZelmo) {
        if (g) g->BossMusicVolume(0);
    } else if (g) {
        g->Music(prevMusic);
    }
    if (bc) bc->SetBossBar(false);
    boss = nullptr;
}
