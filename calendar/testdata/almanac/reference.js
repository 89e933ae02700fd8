// Tenro's almanac held against a sky we did not write: the npm package
// astronomy-engine gives the new moons and the Sun's longitude, and from them
// this script derives the lunisolar date, 六曜 and 二十四節気 by Japan's rules,
// then compares every day of 1873–2200 and every solar term to 9998 with
// `tenro --almanac`. It also measures how far Tenro's own moments
// (skytimes) stray from the reference, and checks the list of days that hang
// on an event within ten minutes of midnight (near-midnight.tsv).
//   node reference.js TENRO SKYTIMES [--write-list]
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');
const Astronomy = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));

const [tenro, skytimes] = process.argv.slice(2, 4);
const writeList = process.argv.includes('--write-list');
const LunarFirst = 1873, LunarLast = 2200, TermsLast = 9998;
const TermNames = ['春分', '清明', '穀雨', '立夏', '小満', '芒種', '夏至', '小暑', '大暑', '立秋', '処暑', '白露',
                   '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至', '小寒', '大寒', '立春', '雨水', '啓蟄'];
const Rokuyo = ['大安', '赤口', '先勝', '友引', '先負', '仏滅'];
let failures = 0;
function fail(message) {
    ++failures;
    if (failures <= 40 || process.env.ALL_FAILURES)
        console.log('FAIL: ' + message);
}

// Moments as Julian Days of Japan time; days as Julian Day Numbers.
const jst = (time) => time.ut + 2451545 + 9 / 24;
const dayOf = (jdJst) => Math.floor(jdJst + 0.5);
const iso = (jdn) => new Date((jdn - 2440588) * 86400000).toISOString().slice(0, 10);
const jdnOf = (year, month, day) => {
    const d = new Date(0);
    d.setUTCFullYear(year, month - 1, day);
    return Math.round(d.getTime() / 86400000) + 2440588;
};
const timeAt = (jdn) => Astronomy.MakeTime((jdn - 0.5 - 9 / 24) - 2451545);

// New moons from late 1872 to the middle of 2201.
const moons = [];
for (let t = timeAt(jdnOf(1872, 10, 1)); ;) {
    const found = Astronomy.SearchMoonPhase(0, t, 40);
    moons.push(jst(found));
    if (dayOf(jst(found)) > jdnOf(LunarLast + 1, 6, 1))
        break;
    t = found.AddDays(20);
}

// Solar terms from 1872 to 9998, each with its index (0 春分 … 23 啓蟄).
const terms = [];
{
    let t = timeAt(jdnOf(1872, 1, 1));
    let index = Math.floor(Astronomy.SunPosition(t).elon / 15) + 1;
    for (;;) {
        const found = Astronomy.SearchSunLongitude((index % 24) * 15, t, 30);
        const moment = jst(found);
        if (dayOf(moment) > jdnOf(TermsLast, 12, 31))
            break;
        terms.push({ index: index % 24, jd: moment, day: dayOf(moment) });
        ++index;
        t = found.AddDays(12);
    }
}

// The lunisolar months by the rule of the 天保暦 that Japan's almanacs keep:
// the months holding 冬至, 春分, 夏至 and 秋分 are 11月, 2月, 5月 and 8月;
// between two of them the months follow in order, and where there is one
// month too many, the first without a 中気 is the leap month. Where two of
// them stand too close to be kept both (2033: 秋分 and 冬至 two months
// apart), the earlier gives way, which makes 2033's leap month 閏11月 as
// the Japanese almanac makers recommend.
const starts = moons.map(dayOf);
const principal = terms.filter((term) => term.index % 2 === 0);
const held = starts.slice(0, -1).map((start, i) =>
    principal.filter((term) => term.day >= start && term.day < starts[i + 1]).map((term) => term.index));
const AnchorMonth = { 0: 2, 6: 5, 12: 8, 18: 11 };
let anchors = [];
held.forEach((indices, i) => {
    for (const index of indices)
        if (index in AnchorMonth)
            anchors.push({ at: i, number: AnchorMonth[index] });
});
const undecided = [];
for (let a = 0; a + 1 < anchors.length;) {
    const gap = anchors[a + 1].at - anchors[a].at;
    if (gap < 3) {
        undecided.push(iso(starts[anchors[a].at]));
        anchors.splice(a, 1);
        a = Math.max(0, a - 1);
    } else {
        ++a;
    }
}
const months = []; // {start, end, number, leap}
for (let a = 0; a + 1 < anchors.length; ++a) {
    const from = anchors[a].at, to = anchors[a + 1].at;
    const steps = (anchors[a + 1].number - anchors[a].number + 12) % 12;
    let leapAt = -1;
    if (to - from === steps + 1) {
        for (let i = from + 1; i < to && leapAt < 0; ++i)
            if (held[i].length === 0)
                leapAt = i;
    } else if (to - from !== steps) {
        fail(`no numbering between the months of ${iso(starts[from])} and ${iso(starts[to])}`);
    }
    let number = anchors[a].number;
    for (let i = from; i < to; ++i) {
        if (i > from && i !== leapAt)
            number = (number % 12) + 1;
        months.push({ start: starts[i], end: starts[i + 1], number, leap: i === leapAt });
    }
}

// Tenro's almanac, one CSV line a day.
const tenroDays = new Map();
const tenroTerms = new Map();
{
    const csv = execFileSync(tenro, ['--almanac', String(LunarFirst), String(TermsLast), '--format', 'csv'],
                             { maxBuffer: 1 << 30, encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    const lines = csv.split('\r\n');
    if (lines[0] !== 'date,rokuyo,lunar_month,leap_month,lunar_day,names')
        fail('header: ' + lines[0]);
    for (const line of lines.slice(1)) {
        if (!line)
            continue;
        const [date, rokuyo, month, leap, day, names] = line.split(',');
        tenroDays.set(date, { rokuyo, month, leap, day });
        for (const name of names.split('・'))
            if (TermNames.includes(name))
                tenroTerms.set(date, name);
    }
}

// Tenro's own moments (skytimes), matched to the reference's, and how far
// they stray, in minutes.
function ownMoments(kind, first, last) {
    return execFileSync(skytimes, [kind, String(first), String(last)], { maxBuffer: 1 << 28, encoding: 'utf8' })
        .trim().split('\n').map((line) => line.split(' '));
}
// The reference's new moons whose day Tenro's model puts on the other side of midnight.
const contestedMoons = [];
let moonError = 0;
{
    const own = ownMoments('moons', LunarFirst, LunarLast).map((fields) => +fields[1]);
    let j = 0;
    for (const moment of own) {
        while (j + 1 < moons.length && Math.abs(moons[j + 1] - moment) < Math.abs(moons[j] - moment))
            ++j;
        moonError = Math.max(moonError, Math.abs(moons[j] - moment) * 1440);
        if (dayOf(moment) !== dayOf(moons[j]))
            contestedMoons.push({ day: dayOf(moons[j]), minutes: (moment - moons[j]) * 1440, own: dayOf(moment) });
    }
}
// The largest error of the solar terms by range of years, and the terms whose
// day the two moments put on either side of midnight.
const TermRanges = [[LunarLast, 1.5], [3000, 3], [4000, 6], [6000, 30], [8000, 80], [TermsLast, 160]];
const termErrors = TermRanges.map(() => 0);
let principalError = 0;
const contestedTerms = new Map();
const contestedOwnDay = new Map(); // Tenro's day for them
{
    const own = ownMoments('terms', LunarFirst, TermsLast).map(([, index, moment]) => ({ index: +index, jd: +moment }));
    let j = 0;
    for (const moment of own) {
        while (j < terms.length && (terms[j].index !== moment.index || terms[j].jd < moment.jd - 2))
            ++j;
        if (j === terms.length) {
            fail(`no reference term for Tenro's ${TermNames[moment.index]} at ${moment.jd}`);
            break;
        }
        const error = Math.abs(terms[j].jd - moment.jd) * 1440;
        const year = +iso(dayOf(moment.jd)).slice(0, 4);
        const range = TermRanges.findIndex(([last]) => year <= last);
        termErrors[range] = Math.max(termErrors[range], error);
        if (year <= LunarLast && moment.index % 2 === 0)
            principalError = Math.max(principalError, error);
        if (dayOf(moment.jd) !== terms[j].day)
            contestedTerms.set(iso(terms[j].day), TermNames[moment.index]);
        if (dayOf(moment.jd) !== terms[j].day)
            contestedOwnDay.set(iso(terms[j].day), dayOf(moment.jd));
    }
}

// Every day of the lunisolar years.
let compared = 0, differing = 0;
for (const month of months) {
    for (let day = month.start; day < month.end; ++day) {
        const date = iso(day);
        const year = +date.slice(0, 4);
        if (year < LunarFirst || year > LunarLast)
            continue;
        ++compared;
        const lunarDay = day - month.start + 1;
        const expected = { rokuyo: Rokuyo[(month.number + lunarDay) % 6], month: String(month.number),
                           leap: String(month.leap), day: String(lunarDay) };
        const got = tenroDays.get(date);
        if (!got || got.rokuyo !== expected.rokuyo || got.month !== expected.month || got.leap !== expected.leap
            || got.day !== expected.day) {
            ++differing;
            // Only the month begun by a new moon that the two models put on
            // either side of midnight may differ.
            if (!contestedMoons.some((moon) => day >= moon.day - 1 && day < moon.day + 30))
                fail(`${date}: reference ${JSON.stringify(expected)}, Tenro ${JSON.stringify(got)}`);
        }
    }
}
const lunarDays = [...tenroDays.keys()].filter((date) => +date.slice(0, 4) <= LunarLast).length;
if (lunarDays !== compared)
    fail(`Tenro gives ${lunarDays} days of ${LunarFirst}–${LunarLast}, the reference ${compared}`);

// Every solar term day to 9998, both ways.
let termsCompared = 0, termsDiffering = 0;
const referenceTerms = new Map();
for (const term of terms) {
    const date = iso(term.day);
    if (+date.slice(0, 4) < LunarFirst)
        continue;
    referenceTerms.set(date, TermNames[term.index]);
    ++termsCompared;
    if (tenroTerms.get(date) !== TermNames[term.index]) {
        ++termsDiffering;
        if (contestedTerms.get(date) !== TermNames[term.index])
            fail(`${date}: reference ${TermNames[term.index]}, Tenro ${tenroTerms.get(date)}`);
    }
}
// ... and Tenro names no term on a day the reference does not, but for those.
const contestedNext = new Set([...contestedTerms].map(([date, name]) => name + iso(jdnOf(...date.split('-').map(Number)) - 1))
                              .concat([...contestedTerms].map(([date, name]) => name + iso(jdnOf(...date.split('-').map(Number)) + 1))));
for (const [date, name] of tenroTerms)
    if (referenceTerms.get(date) !== name && !contestedNext.has(name + date))
        fail(`${date}: Tenro ${name}, not the reference's`);

// The days of 1873–2200 that hang on an event within ten minutes of midnight.
const near = [];
// Where Tenro's model puts the event on the other side of midnight.
const tenroSide = (own, day) => own === undefined ? '' : own < day ? '\tTenro: the day before' : '\tTenro: the day after';
const minutesFromMidnight = (jd) => {
    const fraction = (jd + 0.5) - Math.floor(jd + 0.5);
    return Math.round(Math.min(fraction, 1 - fraction) * 1440 * 10) / 10 * (fraction < 0.5 ? 1 : -1);
};
for (const moment of moons) {
    const year = +iso(dayOf(moment)).slice(0, 4);
    if (year >= LunarFirst && year <= LunarLast && Math.abs(minutesFromMidnight(moment)) <= 10)
        near.push(`${iso(dayOf(moment))}\t新月\t${minutesFromMidnight(moment)}`
                  + tenroSide(contestedMoons.find((moon) => moon.day === dayOf(moment))?.own, dayOf(moment)));
}
for (const term of terms) {
    const year = +iso(term.day).slice(0, 4);
    if (year >= LunarFirst && year <= LunarLast && Math.abs(minutesFromMidnight(term.jd)) <= 10)
        near.push(`${iso(term.day)}\t${TermNames[term.index]}\t${minutesFromMidnight(term.jd)}`
                  + tenroSide(contestedOwnDay.get(iso(term.day)), term.day));
}
near.sort();
const listFile = path.join(__dirname, 'near-midnight.tsv');
const listText = '# date\tevent\tminutes after (+) or before (-) midnight JST, by astronomy-engine\n'
                 + near.join('\n') + '\n';
if (writeList)
    fs.writeFileSync(listFile, listText);
else if (fs.readFileSync(listFile, 'utf8') !== listText)
    fail('near-midnight.tsv is not the list the reference gives (node reference.js TENRO SKYTIMES --write-list)');
// Each of them: the day Tenro gives is the reference's (a new moon's day
// begins a month; a solar term is named on its day), except where the event
// lies closer to midnight than the two models' largest difference: there
// neither can tell the day, and Tenro's day is the one written in the list.
for (const entry of near) {
    const [date, event, minutes] = entry.split('\t');
    const agrees = event === '新月' ? tenroDays.get(date)?.day === '1' : tenroTerms.get(date) === event;
    const undecidable = Math.abs(+minutes) < (event === '新月' ? moonError : termErrors[0]);
    if (!agrees && !undecidable)
        fail(`near midnight: ${date} ${event} not so in Tenro`);
}

console.log(`lunisolar days compared ${compared} (${LunarFirst}–${LunarLast}), differing ${differing}`);
console.log(`solar term days compared ${termsCompared} (${LunarFirst}–${TermsLast}), differing ${termsDiffering}`);
console.log(`months whose 二至二分 gives way: ${undecided.join(' ')}`);
console.log(`largest error, minutes: new moon ${moonError.toFixed(2)} (${LunarFirst}–${LunarLast}); `
            + `中気 ${principalError.toFixed(2)} (to ${LunarLast}); solar terms `
            + TermRanges.map(([last], i) => `${termErrors[i].toFixed(1)} (to ${last})`).join(', '));
console.log(`new moons put on the other side of midnight: ${contestedMoons.map((m) => iso(m.day) + ' ' + m.minutes.toFixed(2)).join(', ')}`);
console.log(`solar terms put on the other side of midnight to ${LunarLast}: `
            + [...contestedTerms].filter(([date]) => +date.slice(0, 4) <= LunarLast).map(([date, name]) => date + ' ' + name).join(', '));
console.log(`days within ten minutes of midnight (${LunarFirst}–${LunarLast}): ${near.length}, each checked`);
// The model is held to a minute where it gives lunisolar dates.
if (moonError > 1.5)
    fail(`new moons stray ${moonError} minutes`);
TermRanges.forEach(([last, bound], i) => {
    if (termErrors[i] > bound)
        fail(`solar terms stray ${termErrors[i]} minutes up to ${last}, more than ${bound}`);
});
if (undecided.join(' ') !== '2033-09-23')
    fail('the rules leave more than 2033 undecided: ' + undecided.join(' '));
if (failures > 0) {
    console.log(`${failures} failures`);
    process.exit(1);
}
