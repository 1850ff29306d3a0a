// Writes the legacy test files of tests/data/legacy: object graphs in the .NET binary
// serialisation format, from classes laid out like the records of the earlier versions
// (old profile, oldest level layout, stored level, earned hat, challenge progress).
//
// Build and run with Debian's mono (mono-mcs, mono-runtime): see generate.sh. The output
// is committed; the build and the tests never need mono.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public enum Keybind {
    PlayLeft = 0, PlayRight = 1, PlayJump = 2, PlayAction = 3, PlayBomb = 4, PlaySwap = 5, PlayUp = 6, PlayDown = 7,
    EditUp = 20, EditDown = 21, EditLeft = 22, EditRight = 23, EditItem = 24, EditCopy = 25, EditPaste = 26,
    EditStart = 27, EditHere = 28, EditUndo = 29,
}

// Key codes as the profile stores them (only those the fixtures use).
public enum KeyCode {
    None = 0, Return = 13, Space = 32, A = 97, C = 99, D = 100, M = 109, N = 110, S = 115, W = 119, X = 120,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276, RightShift = 303, LeftShift = 304,
}

[Serializable]
public class PlayerProfile {
    public string creatorName;
    public string uuid;
    public float[] stats;
    public string[] levelNames;
    public string[] levelDescriptions;
    public string[] levelNumbers;
    public float buttonScale;
    public bool muteAudio;
    public int[] unlockedHats;
    public int currentHat;
    public float autoSaveInterval = 120;
    public int levelsBeaten;
    public int lives;
    public string guid;
    public int musicVolume = 10;
    public int soundVolume = 10;
    public bool allowOtherMapsDefault = true;
    public bool fixedHats;
    public int checkedForLost;
    public int recoveredLevels;
    public int recoveredWorlds;
    public string lastNotice = "";
    public int nextAutoSect = 70;
    public bool fullScreen = true;
    public bool specialHatCurrent;
    public float buttonOp = 0.75f;
    private List<int> likedLevels;
    private List<int> clearedLevels;
    private List<int> uploadedLevels;
    private List<int> specialHats;
    private Dictionary<int, string> levelList;
    private Dictionary<int, string> worldList;
    private List<int> uploadedWorlds;
    private List<int> likedWorlds;
    private List<int> clearedWorlds;
    private Dictionary<Keybind, KeyCode> keybind1;
    private Dictionary<Keybind, KeyCode> keybind2;

    public List<int> LikedLevels { get { return likedLevels ?? (likedLevels = new List<int>()); } }
    public List<int> SpecialHats { get { return specialHats ?? (specialHats = new List<int>()); } }
    public Dictionary<int, string> LevelList { get { return levelList ?? (levelList = new Dictionary<int, string>()); } }
    public Dictionary<Keybind, KeyCode> Keybind1 {
        get { return keybind1 ?? (keybind1 = new Dictionary<Keybind, KeyCode>()); }
        set { keybind1 = value; }
    }
}

[Serializable]
public class Level {
    public string levelName;
    public string creator;
    public int startX;
    public int startY;
    public float[,] compData;
    public bool beaten;
    public bool uploaded;
    public bool saved;
}

[Serializable]
public class ModifierPlacement {
    public int type;
    public int rotation;
    public int color;
    public Placement inner;
    public List<float> optionData = new List<float>();
    public List<string> texts;
}

[Serializable]
public class Placement {
    public int type;
    public int rotation;
    public int color;
    public List<float> optionData = new List<float>();
    public int otherX;
    public int otherY;
    public Placement inner;
    public bool linked;
    public bool grown;
    public bool shrunk;
    public List<string> texts;
    private List<ModifierPlacement> modifiers;
    public int npcHead;
    public int npcBody;
    public bool npcEnemy;
    public int enemyHP = 1;
    public bool enemyFlip;

    public List<ModifierPlacement> Modifiers { get { return modifiers ?? (modifiers = new List<ModifierPlacement>()); } }
}

[Serializable]
public class EnvironmentStatus {
    public int music = -2;
    public int weather = -1;
    public int flooding;
    public float gravity = 1;
    public bool dark;
}

[Serializable]
public class PlayerStatus {
    public int maxHealth = 3;
    public int handUpgrade = -1;
    public int bottomUpgrade = -1;
    public int armorUpgrade = -1;
    public int jumpUpgrade = -1;
    public int wheelUpgrade = -1;
    public bool storeHands;
    public List<int> storedHands = new List<int>();
}

[Serializable]
public class LocatedPlacement {
    public Placement placement;
    public int x;
    public int y;
    public LocatedPlacement(Placement p, int x, int y) { placement = p; this.x = x; this.y = y; }
}

[Serializable]
public class CompressedLevelData {
    public int[,] blocks;
    public List<LocatedPlacement> placements;
    public Dictionary<string, Placement> platforms;
    public float waterLevel;
    public int waterType;
    public int background;
    public int timer;
    public int startX;
    public int startY;
    public PlayerStatus playerStatus;
    public EnvironmentStatus defaultStatus;
}

[Serializable]
public class BugInfo {
    public string description, deviceLang, usedLang, platform, version, deviceModel, operatingSystem, systemMemory,
        graphicsMemory, screenSize, screenRefresh;
}

[Serializable]
public class LevelFile {
    public string levelName;
    public string creator;
    public string creatorGuid;
    public CompressedLevelData mainData;
    public CompressedLevelData subData;
    public bool beaten;
    public bool uploaded;
    public bool saved;
    public int onlineId = -1;
    public bool allowOtherMaps = true;
    public bool uploaded2;
    public bool lost;
    public int autoId = -1;
    public string dateStamp;
    public string timeStamp;
    public bool bugReported;
    public BugInfo bugInfo;
}

[Serializable]
public class ChallengeHat {
    public string hatName;
    public string hatNameJP;
    public string hatNameES;
    public int hatNumber;
    public int rarity;
    public byte[] hatBytes;
    public bool hasSmol;
    public byte[] smolBytes;
}

[Serializable]
public class ChallengeProgress {
    public int challengeIndex;
    public int challengeID;
    public int levelsBeaten;
    public int lives;
    public int continuesUsed;
}

public static class LegacyFixtures {
    const int Size = 250;
    const int Values = 20;

    static string outDir;

    static void Write(string name, object graph) {
        using (var s = File.Create(Path.Combine(outDir, name))) new BinaryFormatter().Serialize(s, graph);
    }

    static byte[] Serialize(object graph) {
        using (var s = new MemoryStream()) {
            new BinaryFormatter().Serialize(s, graph);
            return s.ToArray();
        }
    }

    // ---- the oldest level layout ----------------------------------------------------

    // The empty values of a cell of the old grid.
    static float Empty(int v) {
        return v == 5 || v == 11 || (v >= 13 && v <= 17) ? 0 : -1;
    }

    class OldGrid {
        public readonly float[,,] cells = new float[Size, Size, Values];
        public readonly bool[,] stored = new bool[Size, Size];
        public OldGrid() {
            for (int x = 0; x < Size; x++)
                for (int y = 0; y < Size; y++)
                    for (int v = 0; v < Values; v++) cells[x, y, v] = Empty(v);
        }
        public void Set(int x, int y, int v, float value) {
            cells[x, y, v] = value;
            stored[x, y] = true;
        }
        // One row of 22 values per stored cell; the fluid is stored plus 1.
        public float[,] Compress() {
            var rows = new List<float[]>();
            for (int x = 0; x < Size; x++)
                for (int y = 0; y < Size; y++) {
                    if (!stored[x, y]) continue;
                    var row = new float[22];
                    for (int v = 0; v < Values; v++) row[v] = cells[x, y, v];
                    row[12] = cells[x, y, 12] + 1;
                    row[20] = x;
                    row[21] = y;
                    rows.Add(row);
                }
            var data = new float[rows.Count, 22];
            for (int r = 0; r < rows.Count; r++)
                for (int c = 0; c < 22; c++) data[r, c] = rows[r][c];
            return data;
        }
    }

    static Level OldLevel() {
        var g = new OldGrid();
        g.Set(1, 1, 0, 47);                      // ground kind 2, shape 7
        g.Set(1, 2, 0, 19);                      // ground kind 0, shape 19
        g.Set(2, 1, 1, 70); g.Set(2, 1, 6, 2);   // block 70: options 0 and 2
        g.Set(2, 2, 1, 71); g.Set(2, 2, 6, 3);   // block 71: options 1 and 3
        g.Set(3, 1, 1, 0); g.Set(3, 1, 5, 90); g.Set(3, 1, 11, 5);  // a block turned 90, colour 5
        g.Set(3, 2, 1, 56); g.Set(3, 2, 6, 105); // a container holding enemy 5
        g.Set(3, 3, 1, 12); g.Set(3, 3, 3, 3); g.Set(3, 3, 10, 1);  // block object and enemy holding block 1
        g.Set(4, 1, 0, 0); g.Set(4, 1, 1, 101); g.Set(4, 1, 6, 7); g.Set(4, 1, 11, 2);  // decoration over ground
        g.Set(4, 2, 4, 3);                       // icon turned 1
        g.Set(4, 3, 12, 0);                      // water (stored as 1)
        g.Set(5, 1, 1, 20); g.Set(5, 1, 9, 8); g.Set(5, 1, 10, 9);  // door linked to (8, 9)
        g.Set(6, 1, 1, 4);                       // an old block that became nothing
        g.Set(6, 2, 1, 150);                     // a decoration missing from the table
        g.Set(6, 3, 3, 99);                      // an enemy missing from the table
        g.Set(6, 4, 1, 0); g.Set(6, 4, 5, 45);   // a block turn that is not a quarter
        // Two-point objects in value 2 of the cells (i, 0) to (i, 4).
        float[][] platforms = { new float[] { 1, 10, 10, 14, 10 }, new float[] { 1, 10, 10, 14, 10 },
                                new float[] { 3, 20, 5, 20, 9 } };
        for (int i = 0; i < platforms.Length; i++)
            for (int k = 0; k < 5; k++) g.Set(i, k, 2, platforms[i][k]);
        // Main-area settings in value 18 of the cells (0, 0) to (3, 0).
        g.Set(0, 0, 18, 12.5f);
        g.Set(1, 0, 18, 1);
        g.Set(2, 0, 18, 4);
        g.Set(3, 0, 18, 200);
        return new Level { levelName = "Old Times", creator = "Old Player", startX = 7, startY = 8,
                           compData = g.Compress(), beaten = true, uploaded = true, saved = true };
    }

    // ---- a stored level ----------------------------------------------------------------

    static LevelFile StoredLevel() {
        var main = new CompressedLevelData();
        main.blocks = new int[,] { { 0, 16, 0, -1, 0, 0, -1, 0, -1, 0, 0, 0, 0, 5 },
                                   { 8, 1, 3, 2, 0, 1, 75, 2, 121, 0, 0, 0, 1, 1 },
                                   { 4, 2, 0, -1, 0, 0, -1, 0, -1, 0, 0, 0, 1, 2 } };
        var sign = new Placement { type = 81, rotation = 1, color = 2, otherX = 4, otherY = 6, linked = true };
        sign.optionData.Add(1); sign.optionData.Add(2.5f);
        sign.texts = new List<string> { "hello", "\u3053\u3093\u306b\u3061\u306f" };
        sign.inner = new Placement { type = 64, enemyHP = 3 };
        var mod = new ModifierPlacement { type = 200, rotation = 2, color = 1 };
        mod.optionData.Add(0.5f);
        sign.Modifiers.Add(mod);
        main.placements = new List<LocatedPlacement> { new LocatedPlacement(sign, 2, 3),
                                                       new LocatedPlacement(new Placement { type = 60, enemyFlip = true }, 9, 9) };
        main.platforms = new Dictionary<string, Placement> { { "1,2,5,2", new Placement { type = 54 } } };
        main.waterLevel = 3.5f;
        main.waterType = 0;
        main.background = 7;
        main.timer = 100;
        main.startX = 3;
        main.startY = 4;
        main.playerStatus = new PlayerStatus { maxHealth = 5, handUpgrade = 30 };
        main.playerStatus.storedHands.Add(30);
        main.defaultStatus = new EnvironmentStatus { music = 4, gravity = 0.5f, dark = true };
        var sub = new CompressedLevelData { blocks = new int[0, 14], placements = new List<LocatedPlacement>(),
                                            platforms = new Dictionary<string, Placement>(), waterLevel = -1,
                                            waterType = -1, background = 2 };
        return new LevelFile { levelName = "Stored Level", creator = "Old Player",
                               creatorGuid = "0f8fad5b-d9cb-469f-a165-70867728950e", mainData = main, subData = sub,
                               beaten = true, onlineId = 1234, allowOtherMaps = false };
    }

    // ---- the profile, hats and progress --------------------------------------------------

    static PlayerProfile OldProfile(string guid, bool withHats) {
        var p = new PlayerProfile {
            creatorName = "Old Player", guid = guid, stats = new float[] { 1, 2 },
            levelNames = new[] { "Old Times", "", "" }, levelDescriptions = new[] { "", "", "" },
            levelNumbers = new[] { "0", "3", "5" }, buttonScale = 1.25f, muteAudio = true,
            unlockedHats = new[] { 3, -1, 5 }, currentHat = 4, musicVolume = 7, soundVolume = 3, lives = 2,
            levelsBeaten = 1, buttonOp = 0.5f,
        };
        p.LikedLevels.Add(11);
        p.LikedLevels.Add(12);
        if (withHats) {
            p.SpecialHats.Add(7);
            p.SpecialHats.Add(12);  // its file is missing
        }
        p.LevelList[42] = "Not a file";
        p.Keybind1[Keybind.PlayLeft] = KeyCode.LeftArrow;
        p.Keybind1[Keybind.PlayJump] = KeyCode.W;
        return p;
    }

    static ChallengeHat Hat() {
        var hat = new ChallengeHat { hatName = "Goggles", hatNameJP = "\u30b4\u30fc\u30b0\u30eb", hatNameES = "Gafas",
                                     hatNumber = 7, rarity = 2, hasSmol = true };
        hat.hatBytes = new byte[64];
        for (int i = 0; i < hat.hatBytes.Length; i++) hat.hatBytes[i] = (byte)(i * 7);
        hat.smolBytes = new byte[] { 255, 0, 128, 1 };
        return hat;
    }

    public static int Main(string[] args) {
        outDir = args.Length > 0 ? args[0] : ".";
        Directory.CreateDirectory(outDir);
        Write("player_profile.kpp", OldProfile("0f8fad5b-d9cb-469f-a165-70867728950e", true));
        Write("player_profile_noguid.kpp", OldProfile("x", false));
        Write("level_00.kvx", OldLevel());
        Write("level_03.kvx", StoredLevel());
        // A level file cut short, as a write interrupted by a crash leaves it.
        byte[] whole = Serialize(OldLevel());
        byte[] cut = new byte[whole.Length * 3 / 5];
        Array.Copy(whole, cut, cut.Length);
        File.WriteAllBytes(Path.Combine(outDir, "level_05.kvx"), cut);
        Write("hat_0007.hat", Hat());
        Write("progress_01.chp", new ChallengeProgress { challengeIndex = 1, challengeID = 17, levelsBeaten = 2, lives = 4 });
        return 0;
    }
}
