#ifndef KAVREL_GAME_HUDMANAGER_H
#define KAVREL_GAME_HUDMANAGER_H

/*
  HudManager holds the level's counters that the player sees (visas left, the
  abduction quota, rednecks abducted, the ability in use, the probe juice and
  the console's invincibility switch) and draws them over the 3D view once per
  play frame: the quota panel with its count, the ability's picture with
  bursts of TV static, one icon per visa and the probe-juice gauge. The whole
  overlay is drawn at half brightness while the alien stands in shadow.

  The level load resets the counters; the alien and the scripts change them;
  the statistics page reads the quota. The counters survive trips to the
  menus. Rectangles are placed in an 800 x 600 view with y upwards, the count
  text on the screen surface from the top-left corner with y downwards.
*/

#include "core/Object.h"

#include <GL/gl.h>

class HudManager : public Object {
public:
    // The abilities that context names; the setters store any value as given.
    enum Context { CONTEXT_NONE = 0, CONTEXT_DECOY = 1, CONTEXT_HOLE = 2, CONTEXT_WALL = 3 };
    static constexpr int CONTEXT_COUNT = 4;
    static constexpr int STATIC_FRAME_COUNT = 3;
    static constexpr float MIN_PROBE_POWER = 0.0f;
    static constexpr float MAX_PROBE_POWER = 100.0f;
    // Visas at start-up and at the start of every level.
    static constexpr int START_VISAS = 3;

    // Creates the HUD on the first call: no visas, quota or abductions, full
    // probe juice, not invincible, the large font looked up. No pictures are
    // loaded until init.
    static HudManager* getInstance();
    // Deletes the HUD and clears the pointer.
    static void destroyInstance();

    // Loads the overlay's pictures through the texture manager and resets the
    // context to none, the visas to START_VISAS and the probe juice to full.
    void init();
    // Draws the overlay of one play frame under the 2D view and advances the
    // static bursts. Needs the video mode to be open; restores the projection
    // and leaves the modelview matrix current.
    void draw();

    void setContext(int newContext);
    int getContext() const;
    // While invincible, a value lower than the current visas is ignored.
    void setVisas(int newVisas);
    int getVisas() const;
    void setQuota(int newQuota);
    int getQuota() const;
    void setAbducted(int newAbducted);
    int getAbducted() const;
    // Stores the value held to MIN_PROBE_POWER..MAX_PROBE_POWER.
    void setProbePower(float power);
    void setInvincible(bool on);
    bool isInvincible() const;

    void setVisaTexture(GLuint texture);
    void setQuotaTexture(GLuint texture);
    // Context must be 0 to CONTEXT_COUNT - 1; any other is logged and ignored.
    void setContextTexture(GLuint texture, int forContext);
    void setProbeJuiceTextures(GLuint frame, GLuint fill);

    // The probe juice, MIN_PROBE_POWER to MAX_PROBE_POWER; the alien spends
    // and regains it directly every frame.
    float probePower;

private:
    HudManager();
    ~HudManager() override;
    HudManager(const HudManager&) = delete;
    HudManager& operator=(const HudManager&) = delete;

    void begin2D() const;
    void applyShadowTint() const;
    void drawQuota() const;
    void drawCount() const;
    void drawContext() const;
    void drawStatic();
    void drawVisas() const;
    void drawProbeJuice() const;

    static HudManager* instance;

    GLuint visaTexture;
    GLuint quotaTexture;
    GLuint contextTextures[CONTEXT_COUNT];
    GLuint probePowerTexture;
    GLuint probeFrameTexture;
    GLuint staticTextures[STATIC_FRAME_COUNT];
    int context;
    int visas;
    int quota;
    int abducted;
    int currentStatic;
    int staticCounter;
    int font;
    bool invincible;
};

#endif
