-- What a PostgreSQL account database needs before translated T-SQL runs on
-- it: the case-insensitive collation, the domains that keep SQL Server's
-- types apart, the tempdb schema, the row-version counter and the ws_*
-- functions with SQL Server's semantics where PostgreSQL has none of its own.
-- Run once per database and again whenever the database holds an older
-- version of it (ws_helpers_version below): it replaces what an older version
-- made and drops what this one no longer makes. A build never runs it over a
-- newer version: a newer build's helpers go on serving an older build's
-- statements, so a helper keeps its name and arguments once released.

CREATE COLLATION IF NOT EXISTS public.ws_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
-- the domains carry T-SQL's names (public."bit" and public."money" beside PostgreSQL's own types)
DO $$ BEGIN CREATE DOMAIN public."bit" AS smallint; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
DO $$ BEGIN CREATE DOMAIN public."money" AS numeric(19,4); EXCEPTION WHEN duplicate_object THEN NULL; END $$;
DO $$ BEGIN CREATE DOMAIN public.tinyint AS smallint; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
DO $$ BEGIN CREATE DOMAIN public.rowversion AS bytea; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
DO $$ BEGIN CREATE DOMAIN public.uniqueidentifier AS varchar(36) COLLATE public.ws_nocase;
  EXCEPTION WHEN duplicate_object THEN NULL; END $$;
CREATE SCHEMA IF NOT EXISTS tempdb;
CREATE SEQUENCE IF NOT EXISTS public.ws_rowversion_seq START 2001;

-- a row version: the next number of the database's counter as eight bytes, most significant first
CREATE OR REPLACE FUNCTION public.ws_rowversion_stamp() RETURNS trigger LANGUAGE plpgsql AS $f$
BEGIN
  NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0],
           '\x' || lpad(to_hex(nextval('public.ws_rowversion_seq')), 16, '0')));
  RETURN NEW;
END $f$;

CREATE OR REPLACE FUNCTION public.ws_raise(msg text) RETURNS numeric LANGUAGE plpgsql AS $f$
BEGIN RAISE EXCEPTION '%', msg; END $f$;

-- ---- numbers -----------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.ws_num(x text, target text DEFAULT 'int') RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE t text COLLATE "C" := btrim(x COLLATE "C", E' \t\r\n');
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN 0; END IF;
  IF t ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN RETURN t::numeric; END IF;
  RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', x, target;
END $f$;
CREATE OR REPLACE FUNCTION public.ws_num(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT x';
CREATE OR REPLACE FUNCTION public.ws_num(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS 'SELECT x';

CREATE OR REPLACE FUNCTION public.ws_idiv(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')::bigint ELSE a / b END $f$;

CREATE OR REPLACE FUNCTION public.ws_div(a numeric, b numeric, mode int) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')
            WHEN mode = 1 OR (mode = 2 AND scale(a) = 0 AND scale(b) = 0) THEN trunc(a / b)
            ELSE a / b END $f$;
CREATE OR REPLACE FUNCTION public.ws_div(a double precision, b double precision, mode int) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')::double precision
            WHEN mode = 1 THEN trunc(a / b) ELSE a / b END $f$;

CREATE OR REPLACE FUNCTION public.ws_mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.') ELSE mod(a, b) END $f$;

CREATE OR REPLACE FUNCTION public.ws_round_scale(x numeric, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS
'SELECT round(x, s)';
CREATE OR REPLACE FUNCTION public.ws_round_scale(x double precision, s int) RETURNS double precision LANGUAGE sql
IMMUTABLE AS 'SELECT round(x::numeric, s)::double precision';

CREATE OR REPLACE FUNCTION public.ws_round(x numeric, n int, f int DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN f <> 0 THEN trunc(x, n) ELSE round(x, n) END';
CREATE OR REPLACE FUNCTION public.ws_round(x double precision, n int, f int DEFAULT 0) RETURNS double precision
LANGUAGE sql IMMUTABLE AS
'SELECT (CASE WHEN f <> 0 THEN trunc(x::numeric, n) ELSE round(x::numeric, n) END)::double precision';

CREATE OR REPLACE FUNCTION public.ws_floor(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT floor(x)';
CREATE OR REPLACE FUNCTION public.ws_floor(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS
'SELECT floor(x)';
CREATE OR REPLACE FUNCTION public.ws_ceiling(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT ceil(x)';
CREATE OR REPLACE FUNCTION public.ws_ceiling(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS
'SELECT ceil(x)';

CREATE OR REPLACE FUNCTION public.ws_nullif(a anyelement, b anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN a = b THEN NULL ELSE a END';
CREATE OR REPLACE FUNCTION public.ws_nullif(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN a = b THEN NULL ELSE a END';
CREATE OR REPLACE FUNCTION public.ws_nullif(a double precision, b double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN a = b THEN NULL ELSE a END';
CREATE OR REPLACE FUNCTION public.ws_nullif(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN rtrim(a) COLLATE public.ws_nocase = rtrim(b) THEN NULL ELSE a END';

CREATE OR REPLACE FUNCTION public.ws_isnumeric(x text) RETURNS int LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN btrim(x COLLATE "C") ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN 1 ELSE 0 END $f$;
CREATE OR REPLACE FUNCTION public.ws_isnumeric(x numeric) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN x IS NULL THEN 0 ELSE 1 END';

-- ---- comparison and '+' of values whose types only the run knows ---------------
CREATE OR REPLACE FUNCTION public.ws_cmp(a text, b text) RETURNS int LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN rtrim(a) COLLATE public.ws_nocase < rtrim(b) THEN -1
            WHEN rtrim(a) COLLATE public.ws_nocase = rtrim(b) THEN 0 ELSE 1 END $f$;
CREATE OR REPLACE FUNCTION public.ws_cmp(a numeric, b numeric) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT sign(a - b)::int';
CREATE OR REPLACE FUNCTION public.ws_cmp(a double precision, b double precision) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN a < b THEN -1 WHEN a = b THEN 0 ELSE 1 END';
CREATE OR REPLACE FUNCTION public.ws_cmp(a text, b numeric) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_cmp(public.ws_num(a), b)';
CREATE OR REPLACE FUNCTION public.ws_cmp(a numeric, b text) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_cmp(a, public.ws_num(b))';
CREATE OR REPLACE FUNCTION public.ws_cmp(a timestamp, b timestamp) RETURNS int LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN a < b THEN -1 WHEN a = b THEN 0 ELSE 1 END';

CREATE OR REPLACE FUNCTION public.ws_add(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT a || b';
CREATE OR REPLACE FUNCTION public.ws_add(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT a + b';
CREATE OR REPLACE FUNCTION public.ws_add(a double precision, b double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS 'SELECT a + b';

-- ---- conversions ---------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.ws_int_range(v numeric, target text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF (target = 'tinyint' AND (v < 0 OR v > 255)) OR (target = 'smallint' AND (v < -32768 OR v > 32767))
     OR (target = 'int' AND (v < -2147483648 OR v > 2147483647))
     OR (v < -9223372036854775808 OR v > 9223372036854775807) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type %.', target;
  END IF;
  RETURN v::bigint;
END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_int(x numeric, target text DEFAULT 'int') RETURNS bigint LANGUAGE sql
IMMUTABLE AS 'SELECT public.ws_int_range(trunc(x), target)';
CREATE OR REPLACE FUNCTION public.ws_to_int(x double precision, target text DEFAULT 'int') RETURNS bigint
LANGUAGE sql IMMUTABLE AS 'SELECT public.ws_int_range(trunc(x::numeric), target)';
CREATE OR REPLACE FUNCTION public.ws_to_int(x text, target text DEFAULT 'int') RETURNS bigint LANGUAGE plpgsql
IMMUTABLE AS $f$
DECLARE t text COLLATE "C" := btrim(x COLLATE "C", E' \t\r\n');
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN 0; END IF;
  IF t !~ '^[+-]?[0-9]+$' THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', x, target;
  END IF;
  RETURN public.ws_int_range(t::numeric, target);
END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_int(x timestamp, target text DEFAULT 'int') RETURNS bigint LANGUAGE sql
IMMUTABLE AS $f$SELECT public.ws_int_range(round(extract(epoch FROM x - timestamp '1900-01-01') / 86400), target)$f$;

CREATE OR REPLACE FUNCTION public.ws_to_bit(x numeric) RETURNS smallint LANGUAGE sql IMMUTABLE AS
'SELECT CASE WHEN x IS NULL THEN NULL WHEN x <> 0 THEN 1::smallint ELSE 0::smallint END';
CREATE OR REPLACE FUNCTION public.ws_to_bit(x text) RETURNS smallint LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN x IS NULL THEN NULL
            WHEN lower(btrim(x COLLATE "C")) = 'true' THEN 1::smallint
            WHEN lower(btrim(x COLLATE "C")) = 'false' THEN 0::smallint
            ELSE public.ws_to_bit(public.ws_num(x, 'bit')) END $f$;

-- A number rounded to the scale of decimal(p, s), refused when it needs more
-- than p - s digits before the point. Plain SQL of immutable parts only, so
-- that the server inlines it into the statement that calls it. The error
-- takes the number: with a constant argument the planner may fold the call,
-- and it meets a constant only where the condition before it is constant too.
CREATE OR REPLACE FUNCTION public.ws_decimal_overflow(x numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type numeric.'; END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_decimal(x numeric, p int, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN abs(round(x, s)) >= power(10::numeric, p - s) THEN public.ws_decimal_overflow(x)
            ELSE round(x, s) END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_decimal(x double precision, p int, s int) RETURNS numeric LANGUAGE sql
IMMUTABLE AS 'SELECT public.ws_to_decimal(x::numeric, p, s)';
-- from text: one call of the text's reading, the check done here, never the
-- function above run on its own for a value that costs a call to read
CREATE OR REPLACE FUNCTION public.ws_to_decimal(x text, p int, s int) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE r numeric := round(public.ws_num(x, 'numeric'), s);
BEGIN
  IF r IS NOT NULL AND abs(r) >= power(10::numeric, p - s) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type numeric.';
  END IF;
  RETURN r;
END $f$;

CREATE OR REPLACE FUNCTION public.ws_to_money(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT round(x, 4)';
CREATE OR REPLACE FUNCTION public.ws_to_money(x double precision) RETURNS numeric LANGUAGE sql IMMUTABLE AS
'SELECT round(x::numeric, 4)';
CREATE OR REPLACE FUNCTION public.ws_to_money(x text) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$f$SELECT round(public.ws_num(x, 'money'), 4)$f$;
-- eight bytes (a row version) read as money: a count of ten-thousandths
CREATE OR REPLACE FUNCTION public.ws_to_money(x bytea) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$
SELECT round((('x' || lpad(encode(x, 'hex'), 16, '0'))::bit(64)::bigint)::numeric / 10000, 4) $f$;

CREATE OR REPLACE FUNCTION public.ws_to_float(x numeric) RETURNS double precision LANGUAGE sql IMMUTABLE AS
'SELECT x::double precision';
CREATE OR REPLACE FUNCTION public.ws_to_float(x text) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$f$SELECT public.ws_num(x, 'float')::double precision$f$;

CREATE OR REPLACE FUNCTION public.ws_to_binary(x bytea, len int, fixed int) RETURNS bytea LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN len < 0 OR length(x) = len THEN x
            WHEN length(x) > len THEN substring(x FROM 1 FOR len)
            WHEN fixed <> 0 THEN x || decode(repeat('00', len - length(x)), 'hex') ELSE x END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_binary(x bigint, len int, fixed int) RETURNS bytea LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_to_binary(int8send(x), len, fixed)';
CREATE OR REPLACE FUNCTION public.ws_to_binary(x text, len int, fixed int) RETURNS bytea LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_to_binary(convert_to(x, ''UTF8''), len, fixed)';

-- a date and time from text, as SQL Server reads it (style 101: m/d/y, 103: d/m/y)
CREATE OR REPLACE FUNCTION public.ws_to_datetime(x text, style int DEFAULT 0) RETURNS timestamp LANGUAGE plpgsql
IMMUTABLE AS $f$
DECLARE
  t text COLLATE "C" := btrim(x COLLATE "C");
  m text[] COLLATE "C";
  d date;
  tm text COLLATE "C" := '';
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN timestamp '1900-01-01'; END IF;
  m := regexp_match(t, '^([0-9]{4})-?([0-9]{1,2})-?([0-9]{1,2})(?:[ T]+(.*))?$');
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{4})([0-9]{2})([0-9]{2})(?: +(.*))?$');
  END IF;
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{4})[/.]([0-9]{1,2})[/.]([0-9]{1,2})(?: +(.*))?$');
  END IF;
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4})(?: +(.*))?$');
    IF m IS NOT NULL THEN
      IF style IN (103, 104, 105) THEN m := ARRAY[m[3], m[2], m[1], m[4]];
      ELSE m := ARRAY[m[3], m[1], m[2], m[4]]; END IF;
    END IF;
  END IF;
  IF m IS NULL AND t ~ '^[0-9]{1,2}:[0-9]{2}' THEN
    m := ARRAY['1900', '1', '1', t];
  END IF;
  IF m IS NULL THEN
    BEGIN
      RETURN t::timestamp;
    EXCEPTION WHEN others THEN
      RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
    END;
  END IF;
  BEGIN
    d := make_date(m[1]::int, m[2]::int, m[3]::int);
    tm := coalesce(m[4], '');
    IF tm = '' THEN RETURN d::timestamp; END IF;
    RETURN d + tm::time;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
  END;
END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_datetime(x timestamp, style int DEFAULT 0) RETURNS timestamp LANGUAGE sql
IMMUTABLE AS 'SELECT x';
CREATE OR REPLACE FUNCTION public.ws_to_datetime(x date, style int DEFAULT 0) RETURNS timestamp LANGUAGE sql
IMMUTABLE AS 'SELECT x::timestamp';
CREATE OR REPLACE FUNCTION public.ws_to_datetime(x double precision, style int DEFAULT 0) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $f$SELECT timestamp '1900-01-01' + x * interval '1 day'$f$;

-- the text of a conversion cut to `len` characters (-1: no limit), padded when `fixed`
CREATE OR REPLACE FUNCTION public.ws_fit(t text, len int, fixed int) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN t IS NULL THEN NULL
            WHEN len >= 0 AND length(t) > len THEN left(t, len)
            WHEN fixed <> 0 AND len > 0 THEN rpad(t, len)
            ELSE t END $f$;
-- numbers that do not fit the text: '*' as SQL Server gives for a too short char
CREATE OR REPLACE FUNCTION public.ws_fit_number(t text, len int, fixed int) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN len >= 0 AND length(t) > len THEN '*' ELSE public.ws_fit(t, len, fixed) END $f$;

-- a float as SQL Server writes it: six significant digits, an exponent outside 1e-4 .. 1e6
CREATE OR REPLACE FUNCTION public.ws_float_text(x double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE e int; r numeric; mant numeric; s text COLLATE "C";
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF x = 0 THEN RETURN '0'; END IF;
  e := floor(log(abs(x)::numeric));
  IF e >= -5 AND e < 6 THEN
    r := round(x::numeric, 5 - e);
    s := r::text;
    IF position('.' in s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
    RETURN s;
  END IF;
  mant := round(x::numeric / power(10::numeric, e), 5);
  IF abs(mant) >= 10 THEN mant := mant / 10; e := e + 1; END IF;
  s := mant::text;
  IF position('.' in s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
  RETURN s || 'e' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 3, '0');
END $f$;

CREATE OR REPLACE FUNCTION public.ws_money_text(x numeric, style int) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN style = 2 THEN round(x, 4)::text
            WHEN style = 1 THEN btrim(to_char(round(x, 2), 'FM999,999,999,999,999,990.00'))
            ELSE round(x, 2)::text END $f$;

-- ws_to_text(value, length, fixed, style, source class, source scale); classes: 3 int, 4 bit,
-- 5 decimal, 6 money, 7 float, 8 datetime, 9 binary
CREATE OR REPLACE FUNCTION public.ws_to_text(x text, len int, fixed int, style int, src int, scale int) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT public.ws_fit(x, len, fixed)';
CREATE OR REPLACE FUNCTION public.ws_to_text(x numeric, len int, fixed int, style int, src int, scale int) RETURNS text
LANGUAGE sql IMMUTABLE AS $f$
SELECT public.ws_fit_number(CASE WHEN src IN (3, 4) THEN trunc(x)::text
                                 WHEN src = 6 THEN public.ws_money_text(x, style)
                                 WHEN src = 7 THEN public.ws_float_text(x::double precision)
                                 WHEN src = 5 THEN round(x, scale)::text
                                 ELSE x::text END, len, fixed) $f$;
CREATE OR REPLACE FUNCTION public.ws_to_text(x double precision, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN src IN (3, 4, 5, 6) THEN public.ws_to_text(x::numeric, len, fixed, style, src, scale)
            ELSE public.ws_fit_number(public.ws_float_text(x), len, fixed) END $f$;
CREATE OR REPLACE FUNCTION public.ws_to_text(x bigint, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_to_text(x::numeric, len, fixed, style, CASE WHEN src = 0 THEN 3 ELSE src END, scale)';
CREATE OR REPLACE FUNCTION public.ws_to_text(x integer, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS
'SELECT public.ws_to_text(x::numeric, len, fixed, style, CASE WHEN src = 0 THEN 3 ELSE src END, scale)';
CREATE OR REPLACE FUNCTION public.ws_to_text(x timestamp, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql STABLE AS $f$
SELECT public.ws_fit(CASE
  WHEN style IN (20, 120) THEN to_char(x, 'YYYY-MM-DD HH24:MI:SS')
  WHEN style IN (21, 25, 121) THEN to_char(x, 'YYYY-MM-DD HH24:MI:SS.MS')
  WHEN style = 126 THEN to_char(x, 'YYYY-MM-DD"T"HH24:MI:SS.MS')
  WHEN style = 23 THEN to_char(x, 'YYYY-MM-DD')
  WHEN style = 112 THEN to_char(x, 'YYYYMMDD')
  WHEN style = 12 THEN to_char(x, 'YYMMDD')
  WHEN style = 101 THEN to_char(x, 'MM/DD/YYYY')
  WHEN style = 1 THEN to_char(x, 'MM/DD/YY')
  WHEN style = 102 THEN to_char(x, 'YYYY.MM.DD')
  WHEN style = 103 THEN to_char(x, 'DD/MM/YYYY')
  WHEN style = 111 THEN to_char(x, 'YYYY/MM/DD')
  WHEN style IN (8, 108) THEN to_char(x, 'HH24:MI:SS')
  ELSE (ARRAY['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'])[extract(month FROM x)::int]
       || ' ' || lpad(extract(day FROM x)::int::text, 2) || ' ' || to_char(x, 'YYYY') || ' '
       || lpad(((extract(hour FROM x)::int + 11) % 12 + 1)::text, 2) || ':' || to_char(x, 'MI')
       || CASE WHEN extract(hour FROM x) < 12 THEN 'AM' ELSE 'PM' END
  END, len, fixed) $f$;
CREATE OR REPLACE FUNCTION public.ws_to_text(x date, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql STABLE AS 'SELECT public.ws_to_text(x::timestamp, len, fixed, style, src, scale)';
CREATE OR REPLACE FUNCTION public.ws_to_text(x bytea, len int, fixed int, style int, src int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT public.ws_fit(CASE WHEN style = 1 THEN '0x' || upper(encode(x, 'hex')) WHEN style = 2 THEN upper(encode(x, 'hex'))
                          ELSE convert_from(x, 'UTF8') END, len, fixed) $f$;

-- STR(x, length, decimals): right-aligned, fewer decimals when they do not fit, '*'s when the number does not
CREATE OR REPLACE FUNCTION public.ws_str(x numeric, len int DEFAULT 10, decimals int DEFAULT 0) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE d int := least(greatest(decimals, 0), 16); s text COLLATE "C";
BEGIN
  IF x IS NULL OR len IS NULL OR decimals IS NULL THEN RETURN NULL; END IF;
  IF len <= 0 OR len > 8000 THEN RETURN NULL; END IF;
  LOOP
    s := round(x, d)::text;
    EXIT WHEN length(s) <= len OR d = 0;
    d := d - 1;
  END LOOP;
  IF length(s) > len THEN RETURN repeat('*', len); END IF;
  RETURN lpad(s, len);
END $f$;
CREATE OR REPLACE FUNCTION public.ws_str(x double precision, len int DEFAULT 10, decimals int DEFAULT 0) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT public.ws_str(x::numeric, len, decimals)';

-- ---- text --------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.ws_right(s text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN n < 0 THEN public.ws_raise('Invalid length parameter passed to the right function.')::text
            ELSE right(s, least(n, 2147483647)::int) END $f$;
CREATE OR REPLACE FUNCTION public.ws_substring(s text, start numeric, len numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN len < 0 THEN public.ws_raise('Invalid length parameter passed to the substring function.')::text
            WHEN start + len <= greatest(start, 1) OR greatest(start, 1) > length(s) THEN ''
            ELSE substr(s, greatest(start, 1)::int, least(start + len - greatest(start, 1), 2147483647)::int) END $f$;
CREATE OR REPLACE FUNCTION public.ws_charindex(f text, s text, start bigint DEFAULT 1) RETURNS int LANGUAGE sql
IMMUTABLE AS $f$
SELECT CASE WHEN f = '' THEN 0
            WHEN strpos(lower(substr(s COLLATE "C", greatest(start, 1)::int)), lower(f COLLATE "C")) = 0 THEN 0
            ELSE strpos(lower(substr(s COLLATE "C", greatest(start, 1)::int)), lower(f COLLATE "C"))
                 + greatest(start, 1)::int - 1 END $f$;
CREATE OR REPLACE FUNCTION public.ws_replace(s text, f text, r text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN f = '' THEN s
            ELSE regexp_replace(s COLLATE "C", regexp_replace(f COLLATE "C", '([.^$*+?()\[\]{}|\\])', '\\\1', 'g'),
                                replace(replace(r COLLATE "C", '\', '\\'), '&', '\&'), 'gi') END $f$;
CREATE OR REPLACE FUNCTION public.ws_replicate(s text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN n < 0 THEN NULL
            WHEN length(s)::numeric * n > 100000000 THEN public.ws_raise('REPLICATE result too long.')::text
            ELSE repeat(s, n::int) END $f$;

-- T-SQL LIKE (% _ [abc] [a-z] [^abc], an escape character) as a regular expression, ignoring case
CREATE OR REPLACE FUNCTION public.ws_like(v text, p text, esc text DEFAULT NULL) RETURNS int LANGUAGE plpgsql
IMMUTABLE AS $f$
DECLARE re text COLLATE "C" := '^'; i int := 1; n int := length(p); c text COLLATE "C"; inb boolean := false;
BEGIN
  IF v IS NULL OR p IS NULL THEN RETURN NULL; END IF;
  IF esc IS NOT NULL AND length(esc) <> 1 THEN
    RAISE EXCEPTION 'The escape character must be a single character.';
  END IF;
  WHILE i <= n LOOP
    c := substr(p COLLATE "C", i, 1);
    IF inb THEN
      IF c = ']' THEN re := re || ']'; inb := false;
      ELSIF c = '\' THEN re := re || '\\';
      ELSE re := re || c; END IF;
    ELSIF esc IS NOT NULL AND c = esc AND i < n THEN
      i := i + 1;
      re := re || '\' || substr(p COLLATE "C", i, 1);
    ELSIF c = '%' THEN re := re || '.*';
    ELSIF c = '_' THEN re := re || '.';
    ELSIF c = '[' AND strpos(substr(p COLLATE "C", i + 1), ']') > 0 THEN
      inb := true; re := re || '[';
      IF substr(p COLLATE "C", i + 1, 1) = '^' THEN re := re || '^'; i := i + 1; END IF;
    ELSIF c ~ '[.^$*+?(){}|\\\[\]]' THEN re := re || '\' || c;
    ELSE re := re || c; END IF;
    i := i + 1;
  END LOOP;
  RETURN CASE WHEN (v COLLATE "C") ~* (re || '$') THEN 1 ELSE 0 END;
END $f$;

-- ---- dates -------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.ws_getdate() RETURNS timestamp LANGUAGE sql VOLATILE AS
'SELECT date_trunc(''milliseconds'', clock_timestamp()::timestamp)';
CREATE OR REPLACE FUNCTION public.ws_getutcdate() RETURNS timestamp LANGUAGE sql VOLATILE AS
$f$SELECT date_trunc('milliseconds', clock_timestamp() AT TIME ZONE 'UTC')$f$;

CREATE OR REPLACE FUNCTION public.ws_datepart_name(part text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE lower(part COLLATE "C")
  WHEN 'yy' THEN 'year' WHEN 'yyyy' THEN 'year' WHEN 'qq' THEN 'quarter' WHEN 'q' THEN 'quarter'
  WHEN 'mm' THEN 'month' WHEN 'm' THEN 'month' WHEN 'dy' THEN 'dayofyear' WHEN 'y' THEN 'dayofyear'
  WHEN 'dd' THEN 'day' WHEN 'd' THEN 'day' WHEN 'wk' THEN 'week' WHEN 'ww' THEN 'week'
  WHEN 'dw' THEN 'weekday' WHEN 'w' THEN 'weekday' WHEN 'hh' THEN 'hour' WHEN 'mi' THEN 'minute'
  WHEN 'n' THEN 'minute' WHEN 'ss' THEN 'second' WHEN 's' THEN 'second' WHEN 'ms' THEN 'millisecond'
  ELSE lower(part COLLATE "C") END $f$;

CREATE OR REPLACE FUNCTION public.ws_dateadd(part text, n double precision, d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $f$
SELECT d + trunc(n) * CASE public.ws_datepart_name(part)
  WHEN 'year' THEN interval '1 year' WHEN 'quarter' THEN interval '3 months' WHEN 'month' THEN interval '1 month'
  WHEN 'week' THEN interval '7 days' WHEN 'hour' THEN interval '1 hour' WHEN 'minute' THEN interval '1 minute'
  WHEN 'second' THEN interval '1 second' WHEN 'millisecond' THEN interval '1 millisecond'
  ELSE interval '1 day' END $f$;

CREATE OR REPLACE FUNCTION public.ws_datediff(part text, a timestamp, b timestamp) RETURNS int LANGUAGE sql
IMMUTABLE AS $f$
SELECT (CASE public.ws_datepart_name(part)
  WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
  WHEN 'quarter' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + extract(quarter FROM b) - extract(quarter FROM a)
  WHEN 'month' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month FROM b) - extract(month FROM a)
  WHEN 'week' THEN ((b::date - extract(dow FROM b)::int) - (a::date - extract(dow FROM a)::int)) / 7
  WHEN 'hour' THEN extract(epoch FROM date_trunc('hour', b) - date_trunc('hour', a)) / 3600
  WHEN 'minute' THEN extract(epoch FROM date_trunc('minute', b) - date_trunc('minute', a)) / 60
  WHEN 'second' THEN extract(epoch FROM date_trunc('second', b) - date_trunc('second', a))
  WHEN 'millisecond' THEN round(extract(epoch FROM b - a) * 1000)
  ELSE b::date - a::date END)::int $f$;

CREATE OR REPLACE FUNCTION public.ws_datepart(part text, d timestamp) RETURNS int LANGUAGE sql IMMUTABLE AS $f$
SELECT (CASE public.ws_datepart_name(part)
  WHEN 'year' THEN extract(year FROM d) WHEN 'quarter' THEN extract(quarter FROM d)
  WHEN 'month' THEN extract(month FROM d) WHEN 'dayofyear' THEN extract(doy FROM d)
  WHEN 'week' THEN (extract(doy FROM d)::int + extract(dow FROM date_trunc('year', d))::int - 1) / 7 + 1
  WHEN 'weekday' THEN extract(dow FROM d) + 1 WHEN 'hour' THEN extract(hour FROM d)
  WHEN 'minute' THEN extract(minute FROM d) WHEN 'second' THEN trunc(extract(second FROM d))
  WHEN 'millisecond' THEN mod(trunc(extract(milliseconds FROM d))::int, 1000)
  ELSE extract(day FROM d) END)::int $f$;

CREATE OR REPLACE FUNCTION public.ws_newid() RETURNS varchar LANGUAGE sql VOLATILE AS
'SELECT upper(gen_random_uuid()::text)';

-- TRUNCATE TABLE's identity: the column's sequence back to its start, in the
-- caller's transaction. The table itself is left as it is, so that the
-- statements prepared on it keep their plans; called from a select, the
-- restart reads to the client as no change of the schema either.
CREATE OR REPLACE FUNCTION public.ws_restart_identity(tbl text, col text) RETURNS int LANGUAGE plpgsql AS $f$
BEGIN
  EXECUTE format('ALTER SEQUENCE %s RESTART', pg_get_serial_sequence(tbl, col));
  RETURN 0;
END $f$;

-- The version of this script: raise it with every change of the script. The
-- program reads the number from this definition (pg_catalog.cpp), runs the
-- script over a database whose version is lower and leaves a higher one as
-- it is.
CREATE OR REPLACE FUNCTION public.ws_helpers_version() RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT 4';
-- The markers builds before the version number look for: found, they leave
-- the database's helpers alone rather than put their older ones back.
CREATE OR REPLACE FUNCTION public.ws_helpers_v1() RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT 1';
CREATE OR REPLACE FUNCTION public.ws_helpers_v2() RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT 1';
CREATE OR REPLACE FUNCTION public.ws_helpers_v3() RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT 1';

-- What an older version made and this one does not: every ws_ function of
-- the schema public that this run did not make or replace (its catalog row
-- was not written by this transaction) is dropped, an overload left behind
-- included. One a view still calls stays (the drop would fail): the account
-- upgrade writes the views anew, and the next version of this script drops it.
DO $cleanup$
DECLARE f regprocedure;
BEGIN
  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
           WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'ws\_%'
             AND p.xmin <> pg_current_xact_id()::xid
             AND NOT EXISTS (SELECT 1 FROM pg_depend d
                             WHERE d.refclassid = 'pg_proc'::regclass AND d.refobjid = p.oid AND d.deptype = 'n')
  LOOP
    EXECUTE format('DROP FUNCTION %s', f);
  END LOOP;
END $cleanup$;
